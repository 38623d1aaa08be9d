<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa">
<context>
    <name>CommandLine</name>
    <message>
        <source>, %1 left</source>
        <translation>، %1 مانده</translation>
    </message>
    <message>
        <source>%1/%2 records%3</source>
        <translation>%1/%2 رکورد%3</translation>
    </message>
    <message>
        <source>copied %1 of %2 records</source>
        <translation>%1 رکورد از %2 رکورد رونوشت شد</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 ثانیه</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 دقیقه و %2 ثانیه</translation>
    </message>
    <message>
        <source>Show this help and end.</source>
        <translation>این راهنما را نشان می‌دهد و کار را به پایان می‌برد.</translation>
    </message>
    <message>
        <source>Show the program&apos;s version and end.</source>
        <translation>نگارش برنامه را نشان می‌دهد و کار را به پایان می‌برد.</translation>
    </message>
    <message>
        <source>Open oloom.mdb in the user&apos;s data folder (%1), putting a copy of the installed sample database there on first start. The desktop&apos;s menu starts the reader so.</source>
        <translation>پروندهٔ oloom.mdb را در پوشهٔ دادهٔ کاربر (⁨%1⁩) باز می‌کند و در نخستین اجرا رونوشتی از پایگاه دادهٔ نمونهٔ نصب‌شده را آنجا می‌گذارد. فهرست میزکار برنامه را این‌گونه باز می‌کند.</translation>
    </message>
    <message>
        <source>Set the questions table (Table1) of the PostgreSQL database URI up for fast folded searches, as far as the role may: the pg_trgm extension, this program&apos;s folding function, a stored folded copy of each question field and a trigram index on each copy. Says what it did and what it could not do, and ends.</source>
        <translation>جدول پرسش‌ها (Table1) را در پایگاه دادهٔ PostgreSQL با نشانی URI، تا جایی که نقش کاربر اجازه می‌دهد، برای جستجوی سریعِ یکسان‌شده آماده می‌کند: افزونهٔ pg_trgm، تابع یکسان‌سازی این برنامه، رونوشت یکسان‌شدهٔ ذخیره‌شده‌ای از هر فیلد پرسش و یک نمایهٔ سه‌حرفی (trigram) روی هر رونوشت. می‌گوید چه کرد و چه نتوانست بکند، و کار را به پایان می‌برد.</translation>
    </message>
    <message>
        <source>Copy the questions table (Table1) of SOURCE to DEST and end; each is an Access (Jet 4) file, an SQLite file or a PostgreSQL URI. The records keep the source&apos;s order and arrive all or none. A DEST that does not exist is made as a new SQLite file (an Access file is never made); a server gets the table when it has none, and is then set up as --prepare-server sets it up. A password is looked for only where libpq looks (~/.pgpass, PGPASSWORD, a service file). Usage: --copy SOURCE DEST.</source>
        <translation>جدول پرسش‌ها (Table1) را از SOURCE در DEST رونوشت می‌کند و کار را به پایان می‌برد؛ هر یک پرونده‌ای از Access (Jet 4)، پرونده‌ای از SQLite یا نشانی (URI) پایگاه داده‌ای از PostgreSQL است. رکوردها ترتیب مبدأ را نگه می‌دارند و یا همه می‌رسند یا هیچ‌کدام. DEST ناموجود به‌صورت پروندهٔ SQLite تازه‌ای ساخته می‌شود (پروندهٔ Access هرگز ساخته نمی‌شود)؛ سروری که جدول را ندارد آن را می‌گیرد و سپس همان‌گونه آماده می‌شود که ⁨--prepare-server⁩ آماده می‌کند. گذرواژه فقط همان‌جاهایی جستجو می‌شود که libpq می‌جوید (⁨~/.pgpass⁩، PGPASSWORD، پروندهٔ سرویس). کاربرد: ⁨--copy SOURCE DEST⁩.</translation>
    </message>
    <message>
        <source>With --copy: delete the records DEST&apos;s table holds, in the same step; without it a table that holds records is refused.</source>
        <translation>همراه با ⁨--copy⁩: رکوردهای جدول DEST را در همان گام پاک می‌کند؛ بی آن، جدولی که رکورد دارد پذیرفته نمی‌شود.</translation>
    </message>
    <message>
        <source>A reader for a Persian database of questions and answers on Quranic teachings.
Without FILE it opens oloom.mdb in the current folder.</source>
        <translation>خواننده‌ای برای پایگاه دادهٔ فارسیِ پرسش و پاسخ دربارهٔ معارف قرآنی.
بدون FILE، پروندهٔ oloom.mdb را در پوشهٔ کنونی باز می‌کند.</translation>
    </message>
    <message>
        <source>The questions database to open instead of oloom.mdb, read and written: SQLite 3, or Access 2000 (Jet 4), which is changed in place after a copy of it as it was is kept beside it (NAME-original.mdb for NAME.mdb). An Access file that is read-only, open in Access, password-protected, of a later format or with indexes this program does not keep is only read. A file:// URL stands for its file. A PostgreSQL URI (postgresql://user@host:port/dbname, or postgresql:///dbname?host=/run/postgresql) opens the table Table1 on that server instead; a password is looked for where libpq looks (~/.pgpass, PGPASSWORD, a service file), else asked for.</source>
        <translation>پایگاه دادهٔ پرسش‌ها که به جای oloom.mdb باز، خوانده و نوشته می‌شود: SQLite 3، یا Access 2000 (Jet 4) که پس از نگه داشتن رونوشتی از حال پیشینش در کنار آن (⁨NAME-original.mdb⁩ برای ⁨NAME.mdb⁩)، در جای خود تغییر می‌کند. پروندهٔ Access فقط‌خواندنی، باز در Access، دارای گذرواژه، از قالبی تازه‌تر یا با نمایه‌هایی که این برنامه نگه نمی‌دارد، فقط خوانده می‌شود. نشانی ⁨file://⁩ به جای پرونده‌اش می‌نشیند. نشانی (URI) پایگاه داده‌ای از PostgreSQL (⁨postgresql://user@host:port/dbname⁩ یا ⁨postgresql:///dbname?host=/run/postgresql⁩) به جای آن، جدول Table1 را روی آن سرور باز می‌کند؛ گذرواژه همان‌جاهایی جستجو می‌شود که libpq می‌جوید (⁨~/.pgpass⁩، PGPASSWORD، پروندهٔ سرویس)، وگرنه پرسیده می‌شود.</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos;.</source>
        <translation>«⁨%1 --help⁩» را بیازمایید.</translation>
    </message>
    <message>
        <source>one database file at a time, not %1</source>
        <translation>هر بار یک پروندهٔ پایگاه داده، نه %1 پرونده</translation>
    </message>
    <message>
        <source>the file name is empty</source>
        <translation>نام پرونده خالی است</translation>
    </message>
    <message>
        <source>--prepare-server takes a postgresql:// URI, not &apos;%1&apos;</source>
        <translation>⁨--prepare-server⁩ یک نشانی ⁨postgresql://⁩ می‌گیرد، نه «⁨%1⁩»</translation>
    </message>
    <message>
        <source>--replace goes with --copy</source>
        <translation>⁨--replace⁩ فقط همراه ⁨--copy⁩ به کار می‌رود</translation>
    </message>
    <message>
        <source>--copy takes a SOURCE and a DEST, not %1 names</source>
        <translation>⁨--copy⁩ یک SOURCE و یک DEST می‌گیرد، نه %1 نام</translation>
    </message>
    <message>
        <source>--copy: a name is empty</source>
        <translation>⁨--copy⁩: یکی از نام‌ها خالی است</translation>
    </message>
    <message>
        <source>copied %1 records from %2 to %3 in %4 s</source>
        <translation>%1 رکورد در %4 ثانیه از ⁨%2⁩ به ⁨%3⁩ رونوشت شد</translation>
    </message>
    <message>
        <source>password</source>
        <comment>The word for a password as the messages about a server&apos;s login hold it.</comment>
        <translation>گذرواژه</translation>
    </message>
    <message>
        <source>%1 (the command line asks for no password: put it in ~/.pgpass, PGPASSWORD or a service file)</source>
        <translation>%1 (خط فرمان گذرواژه نمی‌پرسد: آن را در ⁨~/.pgpass⁩، PGPASSWORD یا یک پروندهٔ سرویس بگذارید)</translation>
    </message>
</context>
<context>
    <name>CopyDestination</name>
    <message>
        <source>numbered by the destination</source>
        <translation>مقصد خود آن را شماره‌گذاری می‌کند</translation>
    </message>
    <message>
        <source>a kind of field this program does not write</source>
        <translation>از نوعی فیلد است که این برنامه نمی‌نویسد</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the columns of a list of them</comment>
        <translation>، </translation>
    </message>
    <message>
        <source>%1</source>
        <comment>a column&apos;s name in a list of them</comment>
        <translation>⁨%1⁩</translation>
    </message>
    <message>
        <source>not copied: %1 (between different kinds of database only the question fields are copied)</source>
        <translation>رونوشت نشد: %1 (میان پایگاه‌های داده از گونه‌های مختلف فقط فیلدهای پرسش رونوشت می‌شوند)</translation>
    </message>
    <message>
        <source>the destination has no such column</source>
        <translation>مقصد چنین ستونی ندارد</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <comment>a column&apos;s name, and why it is not copied</comment>
        <translation>⁨%1⁩ (%2)</translation>
    </message>
    <message>
        <source>also copied: %1</source>
        <translation>همچنین رونوشت شد: %1</translation>
    </message>
    <message>
        <source>not copied: %1</source>
        <translation>رونوشت نشد: %1</translation>
    </message>
    <message>
        <source>%1: the table %2 already holds records; nothing was copied (--replace deletes them in the same step)</source>
        <translation>⁨%1⁩: جدول ⁨%2⁩ از پیش رکورد دارد؛ هیچ رکوردی رونوشت نشد (⁨--replace⁩ آن‌ها را در همان گام پاک می‌کند)</translation>
    </message>
    <message>
        <source>%1: the table %2 already holds %3 records; nothing was copied (--replace deletes them in the same step)</source>
        <translation>⁨%1⁩: جدول ⁨%2⁩ از پیش %3 رکورد دارد؛ هیچ رکوردی رونوشت نشد (⁨--replace⁩ آن‌ها را در همان گام پاک می‌کند)</translation>
    </message>
    <message>
        <source>computed by the destination</source>
        <translation>مقصد خود آن را محاسبه می‌کند</translation>
    </message>
</context>
<context>
    <name>CopyToJet</name>
    <message>
        <source>%1; nothing was copied</source>
        <comment>why, then what it means</comment>
        <translation>%1؛ هیچ رکوردی رونوشت نشد</translation>
    </message>
    <message>
        <source>%1: %2; nothing was copied</source>
        <translation>⁨%1⁩: %2؛ هیچ رکوردی رونوشت نشد</translation>
    </message>
    <message>
        <source>the database file cannot be written</source>
        <translation>در پروندهٔ پایگاه داده نمی‌توان نوشت</translation>
    </message>
    <message>
        <source>%1; nothing was copied, the file is as it was</source>
        <comment>why, then what it means</comment>
        <translation>%1؛ هیچ رکوردی رونوشت نشد و پرونده همان است که بود</translation>
    </message>
    <message>
        <source>%1: %2: %3; nothing was copied</source>
        <translation>⁨%1⁩: %2: ⁨%3⁩؛ هیچ رکوردی رونوشت نشد</translation>
    </message>
    <message>
        <source>the working copy beside it cannot be made</source>
        <translation>رونوشت کاری در کنار آن ساخته نمی‌شود</translation>
    </message>
    <message>
        <source>%1: reading the copied records back found them not as written (%2 records read, %3 written, or in another order); the file was left as it was</source>
        <translation>⁨%1⁩: در بازخوانی، رکوردهای رونوشت‌شده همان نبودند که نوشته شده بود (%2 رکورد خوانده شد و %3 رکورد نوشته شده بود، یا ترتیبشان دیگر بود)؛ پرونده همان‌گونه که بود ماند</translation>
    </message>
    <message>
        <source>%1: %2 appeared beside the file, so another program (Access) may have it open; nothing was copied</source>
        <translation>⁨%1⁩: ⁨%2⁩ در کنار پرونده پدید آمد، پس شاید برنامهٔ دیگری (Access) آن را باز کرده باشد؛ هیچ رکوردی رونوشت نشد</translation>
    </message>
    <message>
        <source>%1: the database file %2; nothing was copied</source>
        <translation>⁨%1⁩: پروندهٔ پایگاه داده %2؛ هیچ رکوردی رونوشت نشد</translation>
    </message>
    <message>
        <source>the copy of the file as it was (%1) cannot be made</source>
        <translation>رونوشت پرونده به حال پیشین آن (⁨%1⁩) ساخته نمی‌شود</translation>
    </message>
    <message>
        <source>the working copy cannot be flushed to disk</source>
        <translation>رونوشت کاری بر دیسک نوشته نمی‌شود</translation>
    </message>
    <message>
        <source>the working copy cannot take its place</source>
        <translation>رونوشت کاری را نمی‌توان به جای پرونده گذاشت</translation>
    </message>
</context>
<context>
    <name>CopyToServer</name>
    <message>
        <source>cannot copy the records into %1</source>
        <translation>رکوردها در ⁨%1⁩ رونوشت نمی‌شوند</translation>
    </message>
    <message>
        <source>cannot make the table %1</source>
        <translation>جدول ⁨%1⁩ ساخته نمی‌شود</translation>
    </message>
    <message>
        <source>cannot delete the records of %1</source>
        <translation>رکوردهای ⁨%1⁩ پاک نمی‌شوند</translation>
    </message>
    <message>
        <source>%1: record %2 cannot be copied: the text of %3 holds a NUL character, which the server cannot store; nothing was copied</source>
        <translation>⁨%1⁩: رکورد %2 رونوشت نمی‌شود: متن ⁨%3⁩ نویسهٔ NUL دارد که سرور نمی‌تواند آن را نگه دارد؛ هیچ رکوردی رونوشت نشد</translation>
    </message>
    <message>
        <source>cannot keep the copied records</source>
        <translation>رکوردهای رونوشت‌شده نگه داشته نمی‌شوند</translation>
    </message>
    <message>
        <source>the table was not set up for searches: %1</source>
        <translation>جدول برای جستجو آماده نشد: %1</translation>
    </message>
</context>
<context>
    <name>CopyToSqlite</name>
    <message>
        <source>%1: the new file cannot be made: %2</source>
        <translation>⁨%1⁩: پروندهٔ تازه ساخته نمی‌شود: ⁨%2⁩</translation>
    </message>
    <message>
        <source>cannot be opened</source>
        <translation>باز نمی‌شود</translation>
    </message>
    <message>
        <source>cannot be written</source>
        <translation>در آن نمی‌توان نوشت</translation>
    </message>
    <message>
        <source>record %1 cannot be written</source>
        <translation>رکورد %1 نوشته نمی‌شود</translation>
    </message>
    <message>
        <source>an index of the source was not made: %1 (%2)</source>
        <translation>یکی از نمایه‌های مبدأ ساخته نشد: ⁨%1⁩ (⁨%2⁩)</translation>
    </message>
    <message>
        <source>the records cannot be kept</source>
        <translation>رکوردها نگه داشته نمی‌شوند</translation>
    </message>
    <message>
        <source>the table %1 cannot be made</source>
        <translation>جدول ⁨%1⁩ ساخته نمی‌شود</translation>
    </message>
    <message>
        <source>%1: %2 is a view, not a table; nothing was copied</source>
        <translation>⁨%1⁩: ⁨%2⁩ یک نما است، نه جدول؛ هیچ رکوردی رونوشت نشد</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>خوانده نمی‌شود</translation>
    </message>
    <message>
        <source>its records cannot be deleted</source>
        <translation>رکوردهایش پاک نمی‌شوند</translation>
    </message>
    <message>
        <source>the source&apos;s table could not be made as it was (%1); Table1 was made with the question fields only</source>
        <translation>جدول مبدأ همان‌گونه که بود ساخته نشد (⁨%1⁩)؛ ⁨Table1⁩ فقط با فیلدهای پرسش ساخته شد</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>حافظه کافی نیست</translation>
    </message>
    <message>
        <source>another program holds the file locked; try again once it is done</source>
        <translation>برنامهٔ دیگری پرونده را قفل کرده است؛ پس از پایان کار آن دوباره بیازمایید</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>دیسک پر است</translation>
    </message>
    <message>
        <source>%1 (a new file): %2: %3; nothing was copied</source>
        <translation>⁨%1⁩ (پرونده‌ای تازه): %2: ⁨%3⁩؛ هیچ رکوردی رونوشت نشد</translation>
    </message>
    <message>
        <source>%1: %2: %3; nothing was copied</source>
        <translation>⁨%1⁩: %2: ⁨%3⁩؛ هیچ رکوردی رونوشت نشد</translation>
    </message>
    <message>
        <source>%1: another program made a file of that name meanwhile; nothing was copied</source>
        <translation>⁨%1⁩: در این میان برنامهٔ دیگری پرونده‌ای به همین نام ساخت؛ هیچ رکوردی رونوشت نشد</translation>
    </message>
    <message>
        <source>%1: the new file cannot be made: %2; nothing was copied</source>
        <translation>⁨%1⁩: پروندهٔ تازه ساخته نمی‌شود: ⁨%2⁩؛ هیچ رکوردی رونوشت نشد</translation>
    </message>
</context>
<context>
    <name>DataFolder</name>
    <message>
        <source>Could not copy the sample database %1 to %2: %3</source>
        <translation>رونوشت پایگاه نمونهٔ ⁨%1⁩ در ⁨%2⁩ ساخته نشد: ⁨%3⁩</translation>
    </message>
    <message>
        <source>the sample is not installed</source>
        <translation>پایگاه نمونه نصب نشده است</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>پوشهٔ ⁨%1⁩ ساخته نمی‌شود</translation>
    </message>
</context>
<context>
    <name>Exception</name>
    <message>
        <source>%1: %2</source>
        <translation>⁨%1⁩: %2</translation>
    </message>
    <message>
        <source>%1: the record cannot be deleted: it was changed by another program since it was read</source>
        <translation>⁨%1⁩: رکورد پاک نمی‌شود: از وقتی خوانده شد برنامهٔ دیگری آن را تغییر داده است</translation>
    </message>
    <message>
        <source>%1: the record cannot be deleted: it was deleted by another program since it was read</source>
        <translation>⁨%1⁩: رکورد پاک نمی‌شود: از وقتی خوانده شد برنامهٔ دیگری آن را پاک کرده است</translation>
    </message>
    <message>
        <source>%1: the record cannot be saved: it was changed by another program since it was read</source>
        <translation>⁨%1⁩: رکورد ذخیره نمی‌شود: از وقتی خوانده شد برنامهٔ دیگری آن را تغییر داده است</translation>
    </message>
    <message>
        <source>%1: the record cannot be saved: it was deleted by another program since it was read</source>
        <translation>⁨%1⁩: رکورد ذخیره نمی‌شود: از وقتی خوانده شد برنامهٔ دیگری آن را پاک کرده است</translation>
    </message>
</context>
<context>
    <name>FilterExpression</name>
    <message>
        <source>The search filter &quot;%1&quot; cannot be used: %2</source>
        <translation>صافی جستجوی «⁨%1⁩» به کار نمی‌رود: %2</translation>
    </message>
    <message>
        <source>it must start with a field name, as in: pasokh like &apos;%text%&apos;</source>
        <translation>باید با نام یک فیلد آغاز شود، مانند: ⁨pasokh like &apos;%text%&apos;⁩</translation>
    </message>
    <message>
        <source>the table has no field named &quot;%1&quot;</source>
        <translation>جدول فیلدی به نام «⁨%1⁩» ندارد</translation>
    </message>
    <message>
        <source>expected the word like after the field name</source>
        <translation>پس از نام فیلد، واژهٔ like باید بیاید</translation>
    </message>
    <message>
        <source>expected a text in single quotes after like</source>
        <translation>پس از like، متنی میان دو نشانهٔ &apos; باید بیاید</translation>
    </message>
    <message>
        <source>the quoted text has no closing quote</source>
        <translation>متن نقل‌شده نشانهٔ &apos; پایانی ندارد</translation>
    </message>
    <message>
        <source>unexpected text after the quoted text</source>
        <translation>پس از متن نقل‌شده، متنی نابجا آمده است</translation>
    </message>
</context>
<context>
    <name>JetChangeCheck</name>
    <message>
        <source>the file has %1 pages, not %2</source>
        <translation>پرونده %1 صفحه دارد، نه %2</translation>
    </message>
    <message>
        <source>the deleted record is still there</source>
        <translation>رکورد پاک‌شده هنوز هست</translation>
    </message>
    <message>
        <source>the record is not where it was written</source>
        <translation>رکورد جایی که نوشته شد نیست</translation>
    </message>
    <message>
        <source>the record reads back with %1 fields, not %2</source>
        <translation>رکورد با %1 فیلد خوانده می‌شود، نه %2</translation>
    </message>
    <message>
        <source>the field %1 reads back otherwise than it was written</source>
        <translation>فیلد ⁨%1⁩ جز آنچه نوشته شد خوانده می‌شود</translation>
    </message>
    <message>
        <source>page %1 does not hold what was written to it</source>
        <translation>صفحهٔ %1 آنچه را در آن نوشته شد ندارد</translation>
    </message>
    <message>
        <source>page %1 holds rows of the table but is not in its map of pages</source>
        <translation>صفحهٔ %1 سطرهایی از جدول دارد اما در نقشهٔ صفحه‌های آن نیست</translation>
    </message>
    <message>
        <source>page %1 is in the table&apos;s map of pages but holds no rows of it</source>
        <translation>صفحهٔ %1 در نقشهٔ صفحه‌های جدول هست اما سطری از آن ندارد</translation>
    </message>
    <message>
        <source>page %1 is in use but listed as free</source>
        <translation>صفحهٔ %1 در کار است اما آزاد شمرده شده است</translation>
    </message>
    <message>
        <source>row %1 of page %2, which the change was to leave alone, was changed</source>
        <translation>سطر %1 از صفحهٔ %2 که این تغییر نباید به آن دست می‌زد، تغییر کرد</translation>
    </message>
</context>
<context>
    <name>JetConnection</name>
    <message>
        <source>%1: the file is damaged or cut short; it cannot be read as an Access database</source>
        <translation>⁨%1⁩: پرونده آسیب دیده یا ناقص است؛ به‌عنوان پایگاه دادهٔ Access خوانده نمی‌شود</translation>
    </message>
    <message>
        <source>%1: cannot be read: %2</source>
        <translation>⁨%1⁩: خوانده نمی‌شود: ⁨%2⁩</translation>
    </message>
    <message>
        <source>%1: not an Access database (no Jet signature)</source>
        <translation>⁨%1⁩: پایگاه دادهٔ Access نیست (نشانِ Jet ندارد)</translation>
    </message>
    <message>
        <source>%1: the file is in the Access 97 (Jet 3) format, which this program cannot read; save it in the Access 2000 format</source>
        <translation>⁨%1⁩: پرونده در قالب ⁨Access 97 (Jet 3)⁩ است که این برنامه آن را نمی‌خواند؛ آن را در قالب ⁨Access 2000⁩ ذخیره کنید</translation>
    </message>
    <message>
        <source>%1: the file is in an Access format this program does not know (version %2)</source>
        <translation>⁨%1⁩: پرونده در قالبی از Access است که این برنامه نمی‌شناسد (نگارش %2)</translation>
    </message>
    <message>
        <source>%1: the file is encrypted; this program can neither read nor write it</source>
        <translation>⁨%1⁩: پرونده رمزگذاری شده است؛ این برنامه نه می‌تواند آن را بخواند و نه در آن بنویسد</translation>
    </message>
    <message>
        <source>the database file cannot be written (it is read-only)</source>
        <translation>در پروندهٔ پایگاه داده نمی‌توان نوشت (فقط‌خواندنی است)</translation>
    </message>
    <message>
        <source>%1: the database file cannot be written: this program writes only the Access 2000 (Jet 4) format</source>
        <translation>⁨%1⁩: در پروندهٔ پایگاه داده نمی‌توان نوشت: این برنامه فقط در قالب ⁨Access 2000 (Jet 4)⁩ می‌نویسد</translation>
    </message>
    <message>
        <source>%1: the database file cannot be written: it is protected by a password</source>
        <translation>⁨%1⁩: در پروندهٔ پایگاه داده نمی‌توان نوشت: با گذرواژه نگهداری می‌شود</translation>
    </message>
    <message>
        <source>%1: this Access 2007 or later (ACE) file cannot be read; it may be encrypted or damaged</source>
        <translation>⁨%1⁩: این پروندهٔ ⁨Access 2007⁩ یا پس از آن (ACE) خوانده نمی‌شود؛ شاید رمزگذاری شده یا آسیب دیده باشد</translation>
    </message>
    <message>
        <source>%1: the database has no table named %2</source>
        <translation>⁨%1⁩: پایگاه داده جدولی به نام ⁨%2⁩ ندارد</translation>
    </message>
</context>
<context>
    <name>JetFile</name>
    <message>
        <source>%1: cannot be read: %2</source>
        <translation>⁨%1⁩: خوانده نمی‌شود: ⁨%2⁩</translation>
    </message>
    <message>
        <source>%1: cannot be read: another file was put in its place since it was opened; open it again</source>
        <translation>⁨%1⁩: خوانده نمی‌شود: از وقتی باز شد پروندهٔ دیگری جای آن گذاشته شده است؛ دوباره بازش کنید</translation>
    </message>
    <message>
        <source>cannot be examined: %1</source>
        <translation>وارسی نمی‌شود: ⁨%1⁩</translation>
    </message>
    <message>
        <source>cannot be found: %1</source>
        <translation>پیدا نمی‌شود: ⁨%1⁩</translation>
    </message>
    <message>
        <source>was deleted while it was open</source>
        <translation>در مدتی که باز بود پاک شد</translation>
    </message>
    <message>
        <source>is no longer there: it was moved, renamed or deleted while it was open</source>
        <translation>دیگر آنجا نیست: در مدتی که باز بود جابه‌جا شد، نامش تغییر کرد یا پاک شد</translation>
    </message>
    <message>
        <source>was replaced by another file while it was open</source>
        <translation>در مدتی که باز بود پروندهٔ دیگری جای آن را گرفت</translation>
    </message>
    <message>
        <source>was cut short by another program while it was open</source>
        <translation>در مدتی که باز بود برنامهٔ دیگری آن را کوتاه کرد</translation>
    </message>
    <message>
        <source>was changed by another program while it was open</source>
        <translation>در مدتی که باز بود برنامهٔ دیگری آن را تغییر داد</translation>
    </message>
    <message>
        <source>%1: the file is damaged or cut short: %2</source>
        <translation>⁨%1⁩: پرونده آسیب دیده یا ناقص است: %2</translation>
    </message>
    <message>
        <source>page %1 lies past the end of the file</source>
        <translation>صفحهٔ %1 پس از پایان پرونده است</translation>
    </message>
    <message>
        <source>%1: a change to the file was interrupted and must be undone, but the file cannot be written</source>
        <translation>⁨%1⁩: تغییری در پرونده نیمه‌کاره ماند و باید برگردانده شود، اما در پرونده نمی‌توان نوشت</translation>
    </message>
    <message>
        <source>%1: the file is being changed by another copy of this program; try again in a moment</source>
        <translation>⁨%1⁩: نمونهٔ دیگری از این برنامه در حال تغییر پرونده است؛ لحظه‌ای دیگر دوباره بکوشید</translation>
    </message>
</context>
<context>
    <name>JetJournal</name>
    <message>
        <source>%1: %2: %3</source>
        <translation>⁨%1⁩: %2: ⁨%3⁩</translation>
    </message>
    <message>
        <source>%1: a change that was interrupted cannot be undone: its journal %2 cannot be read: %3</source>
        <translation>⁨%1⁩: تغییر نیمه‌کاره برگردانده نمی‌شود: ژورنال آن، ⁨%2⁩، خوانده نمی‌شود: ⁨%3⁩</translation>
    </message>
    <message>
        <source>a change that was interrupted cannot be undone</source>
        <translation>تغییر نیمه‌کاره برگردانده نمی‌شود</translation>
    </message>
    <message>
        <source>the journal of an interrupted change cannot be removed</source>
        <translation>ژورنال تغییر نیمه‌کاره پاک نمی‌شود</translation>
    </message>
    <message>
        <source>cannot save the record: its journal %1 cannot be created</source>
        <translation>رکورد ذخیره نمی‌شود: ژورنال آن، ⁨%1⁩، ساخته نمی‌شود</translation>
    </message>
    <message>
        <source>cannot save the record: its journal cannot be written</source>
        <translation>رکورد ذخیره نمی‌شود: در ژورنال آن نمی‌توان نوشت</translation>
    </message>
    <message>
        <source>cannot save the record</source>
        <translation>رکورد ذخیره نمی‌شود</translation>
    </message>
    <message>
        <source>%1: %2; the file was put back as it was, so nothing was changed</source>
        <translation>⁨%1⁩: %2؛ پرونده به حال پیشین خود برگردانده شد، پس چیزی تغییر نکرد</translation>
    </message>
    <message>
        <source>%1: %2; the file cannot be put back yet: its journal will put it back when it is next opened</source>
        <translation>⁨%1⁩: %2؛ پرونده هنوز به حال پیشین برنمی‌گردد: ژورنال آن، بار دیگر که باز شود، برش می‌گرداند</translation>
    </message>
    <message>
        <source>cannot save the record: its journal cannot be closed</source>
        <translation>رکورد ذخیره نمی‌شود: ژورنال آن بسته نمی‌شود</translation>
    </message>
</context>
<context>
    <name>JetTable</name>
    <message>
        <source>%1: the database file cannot be written: %2</source>
        <translation>⁨%1⁩: در پروندهٔ پایگاه داده نمی‌توان نوشت: %2</translation>
    </message>
    <message>
        <source>%1: the database file cannot be written: it is damaged where a change would be written (%2)</source>
        <translation>⁨%1⁩: در پروندهٔ پایگاه داده نمی‌توان نوشت: جایی که تغییر باید نوشته شود آسیب دیده است (%2)</translation>
    </message>
    <message>
        <source>%1: the filter names a field the table does not have</source>
        <translation>⁨%1⁩: صافی فیلدی را نام می‌برد که جدول ندارد</translation>
    </message>
    <message>
        <source>%1: there is no record %2</source>
        <translation>⁨%1⁩: رکورد %2 وجود ندارد</translation>
    </message>
    <message>
        <source>%1: the database file cannot be written while %2 is beside it: another program (Access) may have it open</source>
        <translation>⁨%1⁩: تا ⁨%2⁩ کنار پروندهٔ پایگاه داده است، در آن نمی‌توان نوشت: شاید برنامهٔ دیگری (Access) آن را باز کرده باشد</translation>
    </message>
    <message>
        <source>%1: the record cannot be saved: the database file %2; nothing was written</source>
        <translation>⁨%1⁩: رکورد ذخیره نمی‌شود: پروندهٔ پایگاه داده %2؛ چیزی نوشته نشد</translation>
    </message>
    <message>
        <source>%1: the record cannot be added: the database file %2; nothing was written</source>
        <translation>⁨%1⁩: رکورد افزوده نمی‌شود: پروندهٔ پایگاه داده %2؛ چیزی نوشته نشد</translation>
    </message>
    <message>
        <source>%1: the record cannot be deleted: the database file %2; nothing was written</source>
        <translation>⁨%1⁩: رکورد پاک نمی‌شود: پروندهٔ پایگاه داده %2؛ چیزی نوشته نشد</translation>
    </message>
    <message>
        <source>the database file cannot be written (it is read-only)</source>
        <translation>در پروندهٔ پایگاه داده نمی‌توان نوشت (فقط‌خواندنی است)</translation>
    </message>
    <message>
        <source>%1: the record cannot be saved: %2 is beside the file, so another program (Access) may have it open; nothing was written to the file</source>
        <translation>⁨%1⁩: رکورد ذخیره نمی‌شود: ⁨%2⁩ کنار پرونده است، پس شاید برنامهٔ دیگری (Access) آن را باز کرده باشد؛ چیزی در پرونده نوشته نشد</translation>
    </message>
    <message>
        <source>%1: the record cannot be added: %2 is beside the file, so another program (Access) may have it open; nothing was written to the file</source>
        <translation>⁨%1⁩: رکورد افزوده نمی‌شود: ⁨%2⁩ کنار پرونده است، پس شاید برنامهٔ دیگری (Access) آن را باز کرده باشد؛ چیزی در پرونده نوشته نشد</translation>
    </message>
    <message>
        <source>%1: the record cannot be deleted: %2 is beside the file, so another program (Access) may have it open; nothing was written to the file</source>
        <translation>⁨%1⁩: رکورد پاک نمی‌شود: ⁨%2⁩ کنار پرونده است، پس شاید برنامهٔ دیگری (Access) آن را باز کرده باشد؛ چیزی در پرونده نوشته نشد</translation>
    </message>
    <message>
        <source>%1: the record cannot be saved: the copy of the file as it was (%2) cannot be made: %3; nothing was written to the file</source>
        <translation>⁨%1⁩: رکورد ذخیره نمی‌شود: رونوشت پرونده به حال پیشین آن (⁨%2⁩) ساخته نمی‌شود: ⁨%3⁩؛ چیزی در پرونده نوشته نشد</translation>
    </message>
    <message>
        <source>%1: the record cannot be added: the copy of the file as it was (%2) cannot be made: %3; nothing was written to the file</source>
        <translation>⁨%1⁩: رکورد افزوده نمی‌شود: رونوشت پرونده به حال پیشین آن (⁨%2⁩) ساخته نمی‌شود: ⁨%3⁩؛ چیزی در پرونده نوشته نشد</translation>
    </message>
    <message>
        <source>%1: the record cannot be deleted: the copy of the file as it was (%2) cannot be made: %3; nothing was written to the file</source>
        <translation>⁨%1⁩: رکورد پاک نمی‌شود: رونوشت پرونده به حال پیشین آن (⁨%2⁩) ساخته نمی‌شود: ⁨%3⁩؛ چیزی در پرونده نوشته نشد</translation>
    </message>
    <message>
        <source>the record cannot be saved: reading the change back after writing it found that %1</source>
        <translation>رکورد ذخیره نمی‌شود: خواندن دوبارهٔ تغییر پس از نوشتنش نشان داد که %1</translation>
    </message>
    <message>
        <source>the record cannot be added: reading the change back after writing it found that %1</source>
        <translation>رکورد افزوده نمی‌شود: خواندن دوبارهٔ تغییر پس از نوشتنش نشان داد که %1</translation>
    </message>
    <message>
        <source>the record cannot be deleted: reading the change back after writing it found that %1</source>
        <translation>رکورد پاک نمی‌شود: خواندن دوبارهٔ تغییر پس از نوشتنش نشان داد که %1</translation>
    </message>
</context>
<context>
    <name>JetTableDefinition</name>
    <message>
        <source>a table definition is cut short</source>
        <translation>تعریف یک جدول ناقص است</translation>
    </message>
    <message>
        <source>a table definition runs on without end</source>
        <translation>تعریف یک جدول پایان ندارد</translation>
    </message>
    <message>
        <source>page %1 is not a table definition</source>
        <translation>صفحهٔ %1 تعریف جدول نیست</translation>
    </message>
    <message>
        <source>a table definition is not readable</source>
        <translation>تعریف یک جدول خوانا نیست</translation>
    </message>
    <message>
        <source>a table definition names an index it does not hold</source>
        <translation>تعریف یک جدول نمایه‌ای را نام می‌برد که در آن نیست</translation>
    </message>
</context>
<context>
    <name>JetTableReader</name>
    <message>
        <source>page %1 of %2 cannot be read</source>
        <translation>صفحهٔ %1 از ⁨%2⁩ خوانده نمی‌شود</translation>
    </message>
    <message>
        <source>%1 of the %2 rows of %3 could be read</source>
        <translation>از %2 سطر ⁨%3⁩ تنها %1 سطر خوانده شد</translation>
    </message>
    <message>
        <source>row %1 of %2 cannot be read</source>
        <translation>سطر %1 از ⁨%2⁩ خوانده نمی‌شود</translation>
    </message>
    <message>
        <source>the field %1 of row %2 of %3 cannot be read completely</source>
        <translation>فیلد ⁨%1⁩ از سطر %2 از ⁨%3⁩ کامل خوانده نمی‌شود</translation>
    </message>
    <message>
        <source>a moved row of %1 cannot be found</source>
        <translation>سطری جابه‌جاشده از ⁨%1⁩ پیدا نمی‌شود</translation>
    </message>
    <message>
        <source>a row of %1 lies outside its page</source>
        <translation>سطری از ⁨%1⁩ بیرون از صفحهٔ خود است</translation>
    </message>
    <message>
        <source>a row of %1 cannot be read</source>
        <translation>سطری از ⁨%1⁩ خوانده نمی‌شود</translation>
    </message>
    <message>
        <source>the field %1 of a row of %2 cannot be read completely</source>
        <translation>فیلد ⁨%1⁩ از سطری از ⁨%2⁩ کامل خوانده نمی‌شود</translation>
    </message>
</context>
<context>
    <name>JetTableWriter</name>
    <message>
        <source>%1: the record cannot be saved: %2; nothing was written to the file</source>
        <translation>⁨%1⁩: رکورد ذخیره نمی‌شود: %2؛ چیزی در پرونده نوشته نشد</translation>
    </message>
    <message>
        <source>%1: the record cannot be added: %2; nothing was written to the file</source>
        <translation>⁨%1⁩: رکورد افزوده نمی‌شود: %2؛ چیزی در پرونده نوشته نشد</translation>
    </message>
    <message>
        <source>%1: the record cannot be deleted: %2; nothing was written to the file</source>
        <translation>⁨%1⁩: رکورد پاک نمی‌شود: %2؛ چیزی در پرونده نوشته نشد</translation>
    </message>
    <message>
        <source>the definition of table %1 holds parts this program does not know</source>
        <translation>تعریف جدول ⁨%1⁩ بخش‌هایی دارد که این برنامه نمی‌شناسد</translation>
    </message>
    <message>
        <source>the record is larger than a row of the file can be</source>
        <translation>رکورد بزرگ‌تر از گنجایش یک سطر پرونده است</translation>
    </message>
    <message>
        <source>the field %1 holds at most %2 characters</source>
        <translation>فیلد ⁨%1⁩ دست‌بالا %2 نویسه می‌گیرد</translation>
    </message>
    <message>
        <source>the field %1 holds whole numbers</source>
        <translation>فیلد ⁨%1⁩ فقط عدد درست می‌گیرد</translation>
    </message>
    <message>
        <source>this program does not write fields of the kind of %1</source>
        <translation>این برنامه فیلدهایی از گونهٔ ⁨%1⁩ را نمی‌نویسد</translation>
    </message>
    <message>
        <source>a text is too long for the file</source>
        <translation>متنی برای پرونده بیش از اندازه بلند است</translation>
    </message>
    <message>
        <source>a long text could not be placed in the file</source>
        <translation>جایی در پرونده برای یک متن بلند پیدا نشد</translation>
    </message>
    <message>
        <source>a long text of the record cannot be found</source>
        <translation>یکی از متن‌های بلند رکورد پیدا نمی‌شود</translation>
    </message>
    <message>
        <source>the file has reached the largest size of its format</source>
        <translation>پرونده به بیشترین اندازه‌ای که قالبش می‌پذیرد رسیده است</translation>
    </message>
    <message>
        <source>the file&apos;s map of free pages cannot take another page</source>
        <translation>نقشهٔ صفحه‌های آزاد پرونده صفحهٔ دیگری نمی‌گیرد</translation>
    </message>
    <message>
        <source>the table&apos;s map of its pages cannot take another page</source>
        <translation>نقشهٔ صفحه‌های جدول صفحهٔ دیگری نمی‌گیرد</translation>
    </message>
    <message>
        <source>a page of the file would overflow</source>
        <translation>یکی از صفحه‌های پرونده لبریز می‌شد</translation>
    </message>
    <message>
        <source>the field %1 is part of the index %2 of the file, which this program does not keep up to date</source>
        <translation>فیلد ⁨%1⁩ بخشی از نمایهٔ ⁨%2⁩ پرونده است که این برنامه آن را به‌روز نگه نمی‌دارد</translation>
    </message>
    <message>
        <source>the index %1 would need another page, which its map of pages cannot take</source>
        <translation>نمایهٔ ⁨%1⁩ صفحهٔ دیگری لازم داشت که نقشهٔ صفحه‌هایش نمی‌گیرد</translation>
    </message>
    <message>
        <source>the index %1 of the file cannot be read</source>
        <translation>نمایهٔ ⁨%1⁩ پرونده خوانده نمی‌شود</translation>
    </message>
    <message>
        <source>the index %1 of the file does not list the record</source>
        <translation>نمایهٔ ⁨%1⁩ پرونده این رکورد را ندارد</translation>
    </message>
    <message>
        <source>the index %1 would need another page, which this program does not add</source>
        <translation>نمایهٔ ⁨%1⁩ صفحهٔ دیگری لازم داشت که این برنامه نمی‌افزاید</translation>
    </message>
    <message>
        <source>it is no longer in the file</source>
        <translation>دیگر در پرونده نیست</translation>
    </message>
    <message>
        <source>its row in the file cannot be read</source>
        <translation>سطر آن در پرونده خوانده نمی‌شود</translation>
    </message>
    <message>
        <source>the field %1 is numbered by the database</source>
        <translation>فیلد ⁨%1⁩ را پایگاه داده شماره می‌زند</translation>
    </message>
    <message>
        <source>the numbers of the field %1 are used up</source>
        <translation>شماره‌های فیلد ⁨%1⁩ به پایان رسیده است</translation>
    </message>
</context>
<context>
    <name>JetUsageMap</name>
    <message>
        <source>a page map (page %1, row %2) cannot be read</source>
        <translation>یک نقشهٔ صفحه‌ها (صفحهٔ %1، سطر %2) خوانده نمی‌شود</translation>
    </message>
    <message>
        <source>page %1 is not a page map</source>
        <translation>صفحهٔ %1 نقشهٔ صفحه‌ها نیست</translation>
    </message>
    <message>
        <source>a page map (page %1, row %2) is of an unknown kind</source>
        <translation>یک نقشهٔ صفحه‌ها (صفحهٔ %1، سطر %2) از گونه‌ای ناشناخته است</translation>
    </message>
</context>
<context>
    <name>JetWriteCheck</name>
    <message>
        <source>%1 cannot be read</source>
        <translation>%1 خوانده نمی‌شود</translation>
    </message>
    <message>
        <source>lies at the wrong depth</source>
        <translation>در عمق نادرست است</translation>
    </message>
    <message>
        <source>holds an entry out of order</source>
        <translation>درایه‌ای نابه‌سامان دارد</translation>
    </message>
    <message>
        <source>holds an entry of the wrong size</source>
        <translation>درایه‌ای با اندازهٔ نادرست دارد</translation>
    </message>
    <message>
        <source>names no page below it</source>
        <translation>صفحه‌ای زیر خود نام نمی‌برد</translation>
    </message>
    <message>
        <source>leads down too many levels</source>
        <translation>به لایه‌های بیش از اندازه پایین می‌رود</translation>
    </message>
    <message>
        <source>%1: page %2 %3</source>
        <translation>⁨%1⁩: صفحهٔ %2 %3</translation>
    </message>
    <message>
        <source>lies outside the file</source>
        <translation>بیرون از پرونده است</translation>
    </message>
    <message>
        <source>is reached twice</source>
        <translation>دو بار دیده می‌شود</translation>
    </message>
    <message>
        <source>is not a page of an index that can be read</source>
        <translation>صفحهٔ خوانایی از یک نمایه نیست</translation>
    </message>
    <message>
        <source>belongs to another table</source>
        <translation>از آنِ جدول دیگری است</translation>
    </message>
    <message>
        <source>is listed as free</source>
        <translation>آزاد شمرده شده است</translation>
    </message>
    <message>
        <source>is not in the index&apos;s map of its pages</source>
        <translation>در نقشهٔ صفحه‌های نمایه نیست</translation>
    </message>
    <message>
        <source>is not linked to the leaves beside it</source>
        <translation>به برگ‌های کنار خود پیوند ندارد</translation>
    </message>
    <message>
        <source>names a page below it by an entry that is not its last</source>
        <translation>صفحه‌ای زیر خود را با درایه‌ای نام می‌برد که درایهٔ پایانی‌اش نیست</translation>
    </message>
    <message>
        <source>the file&apos;s map of free pages</source>
        <translation>نقشهٔ صفحه‌های آزاد پرونده</translation>
    </message>
    <message>
        <source>the map of the pages of %1</source>
        <translation>نقشهٔ صفحه‌های ⁨%1⁩</translation>
    </message>
    <message>
        <source>the map of the pages of %1 with room</source>
        <translation>نقشهٔ صفحه‌های جادار ⁨%1⁩</translation>
    </message>
    <message>
        <source>page %1 of %2 is also listed as free</source>
        <translation>صفحهٔ %1 از ⁨%2⁩ آزاد هم شمرده شده است</translation>
    </message>
    <message>
        <source>the map of the pages of the key index %1 of %2</source>
        <translation>نقشهٔ صفحه‌های نمایهٔ کلید ⁨%1⁩ از ⁨%2⁩</translation>
    </message>
    <message>
        <source>the key index %1 of %2</source>
        <translation>نمایهٔ کلید ⁨%1⁩ از ⁨%2⁩</translation>
    </message>
    <message>
        <source>%1 does not list the rows the table holds (%2 entries for %3 rows)</source>
        <translation>%1 سطرهای جدول را به‌درستی نمی‌شمارد (%2 درایه برای %3 سطر)</translation>
    </message>
    <message>
        <source>the definition of %1 would number a new record with a number in use</source>
        <translation>تعریف ⁨%1⁩ به رکورد تازه شماره‌ای می‌داد که در کار است</translation>
    </message>
</context>
<context>
    <name>LayoutDirection</name>
    <message>
        <source>LTR</source>
        <extracomment>Translate as &quot;RTL&quot; for a language written right to left, &quot;LTR&quot; otherwise.</extracomment>
        <translation>RTL</translation>
    </message>
</context>
<context>
    <name>OpenDatabase</name>
    <message>
        <source>a folder</source>
        <translation>یک پوشه</translation>
    </message>
    <message>
        <source>a named pipe (FIFO)</source>
        <translation>یک لولهٔ نام‌دار (FIFO)</translation>
    </message>
    <message>
        <source>a character device</source>
        <translation>یک دستگاه نویسه‌ای</translation>
    </message>
    <message>
        <source>a block device</source>
        <translation>یک دستگاه بلوکی</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>یک سوکت</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>چیزی جز یک پروندهٔ معمولی</translation>
    </message>
    <message>
        <source>%1: is %2, not a database file; put the database file in its place</source>
        <translation>⁨%1⁩: %2 است، نه پروندهٔ پایگاه داده؛ پروندهٔ پایگاه داده را به جای آن بگذارید</translation>
    </message>
    <message>
        <source>%1: is a symbolic link to a file that does not exist (%2)</source>
        <translation>⁨%1⁩: پیوند نمادینی است به پرونده‌ای که وجود ندارد (⁨%2⁩)</translation>
    </message>
    <message>
        <source>Could not find file &apos;%1&apos;</source>
        <translation>پروندهٔ «⁨%1⁩» پیدا نشد</translation>
    </message>
    <message>
        <source>%1: cannot be opened: its symbolic links lead round in a loop and never reach a file; point the link at the database file</source>
        <translation>⁨%1⁩: باز نمی‌شود: پیوندهای نمادین آن در چرخه‌ای می‌گردند و هرگز به پرونده‌ای نمی‌رسند؛ پیوند را به پروندهٔ پایگاه داده برسانید</translation>
    </message>
    <message>
        <source>%1: cannot be opened: a folder on its path may not be entered (permission denied)</source>
        <translation>⁨%1⁩: باز نمی‌شود: اجازهٔ ورود به یکی از پوشه‌های مسیر آن نیست (دسترسی رد شد)</translation>
    </message>
    <message>
        <source>%1: cannot be opened: a part of its path is a file, not a folder</source>
        <translation>⁨%1⁩: باز نمی‌شود: بخشی از مسیر آن پرونده است، نه پوشه</translation>
    </message>
    <message>
        <source>%1: cannot be opened: %2</source>
        <translation>⁨%1⁩: باز نمی‌شود: ⁨%2⁩</translation>
    </message>
    <message>
        <source>%1: cannot be read: %2</source>
        <translation>⁨%1⁩: خوانده نمی‌شود: ⁨%2⁩</translation>
    </message>
    <message>
        <source>The connection string names no database file (Data Source=)</source>
        <translation>رشتهٔ اتصال هیچ پروندهٔ پایگاه داده‌ای را نام نمی‌برد (⁨Data Source=⁩)</translation>
    </message>
    <message>
        <source>%1: is a folder, not a database file</source>
        <translation>⁨%1⁩: پوشه است، نه پروندهٔ پایگاه داده</translation>
    </message>
    <message>
        <source>%1: the file is empty, not a database</source>
        <translation>⁨%1⁩: پرونده خالی است و پایگاه داده نیست</translation>
    </message>
    <message>
        <source>%1: not a database file this program can read (neither SQLite 3 nor Access/Jet)</source>
        <translation>⁨%1⁩: پروندهٔ پایگاه داده‌ای نیست که این برنامه بتواند بخواند (نه ⁨SQLite 3⁩ است و نه ⁨Access/Jet⁩)</translation>
    </message>
</context>
<context>
    <name>PgSession</name>
    <message>
        <source>PostgreSQL server %1</source>
        <translation>سرور PostgreSQL ⁨%1⁩</translation>
    </message>
    <message>
        <source>PostgreSQL server %1, database %2</source>
        <translation>سرور PostgreSQL ⁨%1⁩، پایگاه دادهٔ ⁨%2⁩</translation>
    </message>
    <message>
        <source>the server refused the connection: no server is listening there (is it started?)</source>
        <translation>سرور اتصال را نپذیرفت: هیچ سروری آنجا منتظر اتصال نیست (آیا راه‌اندازی شده است؟)</translation>
    </message>
    <message>
        <source>no server is listening on that socket (is it started?)</source>
        <translation>هیچ سروری روی آن سوکت منتظر اتصال نیست (آیا راه‌اندازی شده است؟)</translation>
    </message>
    <message>
        <source>the server&apos;s host name is not known</source>
        <translation>نام میزبان سرور ناشناخته است</translation>
    </message>
    <message>
        <source>the server did not answer in time</source>
        <translation>سرور به‌موقع پاسخ نداد</translation>
    </message>
    <message>
        <source>no such database on the server</source>
        <translation>چنین پایگاه داده‌ای روی سرور نیست</translation>
    </message>
    <message>
        <source>authentication failed: the server asks for a password and none was given (~/.pgpass, PGPASSWORD or the password dialog)</source>
        <translation>احراز هویت ناموفق بود: سرور گذرواژه می‌خواهد و گذرواژه‌ای داده نشد (⁨~/.pgpass⁩، ⁨PGPASSWORD⁩ یا پنجرهٔ گذرواژه)</translation>
    </message>
    <message>
        <source>authentication failed: wrong user name or password</source>
        <translation>احراز هویت ناموفق بود: نام کاربری یا گذرواژه نادرست است</translation>
    </message>
    <message>
        <source>authentication failed</source>
        <translation>احراز هویت ناموفق بود</translation>
    </message>
    <message>
        <source>the secure connection (TLS) failed</source>
        <translation>اتصال امن (TLS) برقرار نشد</translation>
    </message>
    <message>
        <source>cannot connect</source>
        <translation>اتصال برقرار نمی‌شود</translation>
    </message>
    <message>
        <source>%1: %2 (%3)</source>
        <translation>⁨%1⁩: %2 (⁨%3⁩)</translation>
    </message>
    <message>
        <source>%1: %2: the connection to the server was lost (%3); the next step connects again</source>
        <translation>⁨%1⁩: %2: اتصال به سرور از دست رفت (⁨%3⁩)؛ گام بعدی دوباره وصل می‌شود</translation>
    </message>
    <message>
        <source>%1: %2: the server refuses it: %3</source>
        <translation>⁨%1⁩: %2: سرور آن را نمی‌پذیرد: ⁨%3⁩</translation>
    </message>
    <message>
        <source>%1: %2: the server only reads (a read replica, or read-only transactions)</source>
        <translation>⁨%1⁩: %2: سرور فقط می‌خواند (رونوشتی فقط‌خواندنی از سرور اصلی است، یا تراکنش‌ها فقط‌خواندنی‌اند)</translation>
    </message>
    <message>
        <source>%1: %2: %3</source>
        <translation>⁨%1⁩: %2: ⁨%3⁩</translation>
    </message>
    <message>
        <source>cannot listen for changes</source>
        <translation>خبر تغییرها دریافت نمی‌شود</translation>
    </message>
    <message>
        <source>the connection closed before the work was done</source>
        <translation>اتصال پیش از پایان کار بسته شد</translation>
    </message>
</context>
<context>
    <name>QuestionFields</name>
    <message>
        <source>%1: table %2 has no field named %3</source>
        <translation>⁨%1⁩: جدول ⁨%2⁩ فیلدی به نام ⁨%3⁩ ندارد</translation>
    </message>
</context>
<context>
    <name>ServerConnection</name>
    <message>
        <source>cannot %1</source>
        <translation>%1 ممکن نیست</translation>
    </message>
    <message>
        <source>done: %1</source>
        <extracomment>%1 names a step, as &quot;create the extension pg_trgm&quot;.</extracomment>
        <translation>انجام شد: %1</translation>
    </message>
    <message>
        <source>not done: %1</source>
        <extracomment>%1 is the message of the step&apos;s failure.</extracomment>
        <translation>انجام نشد: %1</translation>
    </message>
    <message>
        <source>cannot read the database&apos;s settings</source>
        <translation>تنظیمات پایگاه داده خوانده نمی‌شوند</translation>
    </message>
    <message>
        <source>note: the database&apos;s character type is %1, under which the trigram index sees no Persian letters; searches stay right but read every row (create the database with LC_CTYPE C.UTF-8 or another UTF-8 locale)</source>
        <translation>یادآوری: نوع نویسه‌های پایگاه داده ⁨%1⁩ است که با آن نمایهٔ سه‌حرفی هیچ حرف فارسی‌ای نمی‌بیند؛ جستجوها درست می‌مانند اما همهٔ سطرها را می‌خوانند (پایگاه داده را با ⁨LC_CTYPE C.UTF-8⁩ یا محلی UTF-8 دیگری بسازید)</translation>
    </message>
    <message>
        <source>create the extension pg_trgm</source>
        <translation>ساختن افزونهٔ pg_trgm</translation>
    </message>
    <message>
        <source>cannot read the extensions</source>
        <translation>افزونه‌ها خوانده نمی‌شوند</translation>
    </message>
    <message>
        <source>create the folding function %1(text)</source>
        <translation>ساختن تابع یکسان‌سازی ⁨%1(text)⁩</translation>
    </message>
    <message>
        <source>add the folded copies of the question fields</source>
        <translation>افزودن رونوشت‌های یکسان‌شدهٔ فیلدهای پرسش</translation>
    </message>
    <message>
        <source>already there: the folded copies of the question fields</source>
        <translation>از پیش هست: رونوشت‌های یکسان‌شدهٔ فیلدهای پرسش</translation>
    </message>
    <message>
        <source>already there: the search index on %1</source>
        <translation>از پیش هست: نمایهٔ جستجو روی ⁨%1⁩</translation>
    </message>
    <message>
        <source>create the search index %1 on %2</source>
        <translation>ساختن نمایهٔ جستجوی ⁨%1⁩ روی ⁨%2⁩</translation>
    </message>
    <message>
        <source>cannot read the indexes</source>
        <translation>نمایه‌ها خوانده نمی‌شوند</translation>
    </message>
    <message>
        <source>remove the older search index %1</source>
        <translation>برداشتن نمایهٔ جستجوی قدیمی‌تر ⁨%1⁩</translation>
    </message>
    <message>
        <source>not done: announce the changes to table %1: it has no primary key of one whole-number column to name the rows by</source>
        <translation>انجام نشد: خبر دادن تغییرهای جدول ⁨%1⁩: کلید اصلیِ تک‌ستونیِ عدد صحیح ندارد که سطرها با آن نام برده شوند</translation>
    </message>
    <message>
        <source>create the change notice function %1.%2()</source>
        <translation>ساختن تابع خبر تغییرها ⁨%1.%2()⁩</translation>
    </message>
    <message>
        <source>create the change notice triggers %1 on %2</source>
        <translation>ساختن تریگرهای خبر تغییرها ⁨%1⁩ روی ⁨%2⁩</translation>
    </message>
</context>
<context>
    <name>ServerKeySearch</name>
    <message>
        <source>cannot search the records of %1</source>
        <translation>رکوردهای ⁨%1⁩ جستجو نمی‌شوند</translation>
    </message>
</context>
<context>
    <name>ServerTable</name>
    <message>
        <source>cannot read the list of tables</source>
        <translation>فهرست جدول‌ها خوانده نمی‌شود</translation>
    </message>
    <message>
        <source>%1: the database has no table named %2</source>
        <translation>⁨%1⁩: پایگاه داده جدولی به نام ⁨%2⁩ ندارد</translation>
    </message>
    <message>
        <source>%1: %2 is a view, not a table; this program reads and saves the questions in a table named %3: give that name to the table that holds the questions</source>
        <translation>⁨%1⁩: ⁨%2⁩ یک نما است، نه جدول؛ این برنامه پرسش‌ها را از جدولی به نام ⁨%3⁩ می‌خواند و در آن ذخیره می‌کند: این نام را به جدولی بدهید که پرسش‌ها در آن است</translation>
    </message>
    <message>
        <source>cannot read the columns of %1</source>
        <translation>ستون‌های ⁨%1⁩ خوانده نمی‌شوند</translation>
    </message>
    <message>
        <source>cannot read the key of %1</source>
        <translation>کلید ⁨%1⁩ خوانده نمی‌شود</translation>
    </message>
    <message>
        <source>table %1 has no primary key, so a changed row could not be told from another: it is only read (add a primary key to edit it)</source>
        <translation>جدول ⁨%1⁩ کلید اصلی ندارد، پس سطرِ تغییرکرده از سطرهای دیگر بازشناخته نمی‌شود: فقط خوانده می‌شود (برای ویرایش آن، کلید اصلی بیفزایید)</translation>
    </message>
    <message>
        <source>the primary key of table %1 is not one whole-number column, which this program needs to edit the rows: it is only read</source>
        <translation>کلید اصلی جدول ⁨%1⁩ یک ستونِ عدد صحیح نیست، در حالی که این برنامه برای ویرایش سطرها به چنین کلیدی نیاز دارد: جدول فقط خوانده می‌شود</translation>
    </message>
    <message>
        <source>cannot read the rights on %1</source>
        <translation>دسترسی‌ها به ⁨%1⁩ خوانده نمی‌شوند</translation>
    </message>
    <message>
        <source>the server is a read replica (a hot standby), which only reads: changes are made on its primary server</source>
        <translation>سرور رونوشتی فقط‌خواندنی (⁨hot standby⁩) است که فقط می‌خواند: تغییرها روی سرور اصلی آن انجام می‌شوند</translation>
    </message>
    <message>
        <source>the server only allows reading (default_transaction_read_only)</source>
        <translation>سرور فقط اجازهٔ خواندن می‌دهد (⁨default_transaction_read_only⁩)</translation>
    </message>
    <message>
        <source>the role %1 lacks the %2 right on table %3: the table is only read</source>
        <translation>نقش ⁨%1⁩ دسترسی ⁨%2⁩ را روی جدول ⁨%3⁩ ندارد: جدول فقط خوانده می‌شود</translation>
    </message>
    <message>
        <source>the role %1 lacks the %2 rights on table %3: the table is only read</source>
        <translation>نقش ⁨%1⁩ دسترسی‌های ⁨%2⁩ را روی جدول ⁨%3⁩ ندارد: جدول فقط خوانده می‌شود</translation>
    </message>
    <message>
        <source>cannot read the indexes of %1</source>
        <translation>نمایه‌های ⁨%1⁩ خوانده نمی‌شوند</translation>
    </message>
    <message>
        <source>cannot read the records of %1</source>
        <translation>رکوردهای ⁨%1⁩ خوانده نمی‌شوند</translation>
    </message>
    <message>
        <source>cannot read a record of %1</source>
        <translation>رکوردی از ⁨%1⁩ خوانده نمی‌شود</translation>
    </message>
    <message>
        <source>%1: the record cannot be saved: the text of %2 holds a NUL character, which the server cannot store</source>
        <translation>⁨%1⁩: رکورد ذخیره نمی‌شود: متن ⁨%2⁩ نویسهٔ NUL دارد که سرور نمی‌تواند آن را نگه دارد</translation>
    </message>
    <message>
        <source>cannot save the record</source>
        <translation>رکورد ذخیره نمی‌شود</translation>
    </message>
    <message>
        <source>cannot add the record</source>
        <translation>رکورد افزوده نمی‌شود</translation>
    </message>
    <message>
        <source>cannot delete the record</source>
        <translation>رکورد پاک نمی‌شود</translation>
    </message>
    <message>
        <source>%1: changes others save to table %2 are not shown as they are made (%3)</source>
        <translation>⁨%1⁩: تغییرهایی که دیگران در جدول ⁨%2⁩ ذخیره می‌کنند همان هنگام نشان داده نمی‌شوند (%3)</translation>
    </message>
    <message>
        <source>the table does not announce them; its owner can set that up with maaref --prepare-server</source>
        <translation>جدول از آن‌ها خبر نمی‌دهد؛ مالک جدول می‌تواند این کار را با ⁨maaref --prepare-server⁩ برپا کند</translation>
    </message>
    <message>
        <source>a read replica does not pass the notices of changes on; they are seen on its primary server</source>
        <translation>رونوشت فقط‌خواندنی خبر تغییرها را نمی‌رساند؛ آن‌ها روی سرور اصلی دیده می‌شوند</translation>
    </message>
    <message>
        <source>cannot read the triggers of %1</source>
        <translation>تریگرهای ⁨%1⁩ خوانده نمی‌شوند</translation>
    </message>
    <message>
        <source>cannot read the functions of the database</source>
        <translation>تابع‌های پایگاه داده خوانده نمی‌شوند</translation>
    </message>
</context>
<context>
    <name>SqliteDatabase</name>
    <message>
        <source>%1: cannot open the database: %2</source>
        <translation>⁨%1⁩: پایگاه داده باز نمی‌شود: %2</translation>
    </message>
    <message>
        <source>%1: %2: %3</source>
        <translation>⁨%1⁩: %2: ⁨%3⁩</translation>
    </message>
    <message>
        <source>the database file is marked immutable (chattr +i), so no program may change it; to save changes, remove the mark (chattr -i, as administrator)</source>
        <translation>پروندهٔ پایگاه داده نشان تغییرناپذیر دارد (⁨chattr +i⁩)، پس هیچ برنامه‌ای نمی‌تواند آن را تغییر دهد؛ برای ذخیرهٔ تغییرها، نشان را بردارید (⁨chattr -i⁩، با دسترسی مدیر سیستم)</translation>
    </message>
    <message>
        <source>the folder of the database file is marked immutable (chattr +i), so the journal that keeps each save safe cannot be made there; to save changes, remove the mark (chattr -i, as administrator)</source>
        <translation>پوشهٔ پروندهٔ پایگاه داده نشان تغییرناپذیر دارد (⁨chattr +i⁩)، پس ژورنالی که هر ذخیره را ایمن نگه می‌دارد آنجا ساخته نمی‌شود؛ برای ذخیرهٔ تغییرها، نشان را بردارید (⁨chattr -i⁩، با دسترسی مدیر سیستم)</translation>
    </message>
    <message>
        <source>the database file is marked immutable (chattr +i)</source>
        <translation>پروندهٔ پایگاه داده نشان تغییرناپذیر دارد (⁨chattr +i⁩)</translation>
    </message>
    <message>
        <source>the folder of the database file is marked immutable (chattr +i)</source>
        <translation>پوشهٔ پروندهٔ پایگاه داده نشان تغییرناپذیر دارد (⁨chattr +i⁩)</translation>
    </message>
    <message>
        <source>the database file is read-only</source>
        <translation>پروندهٔ پایگاه داده فقط‌خواندنی است</translation>
    </message>
    <message>
        <source>the folder of the database file cannot be written</source>
        <translation>در پوشهٔ پروندهٔ پایگاه داده نمی‌توان نوشت</translation>
    </message>
    <message>
        <source>the folder of the database file cannot be written, so the file was opened for reading only</source>
        <translation>در پوشهٔ پروندهٔ پایگاه داده نمی‌توان نوشت، پس پرونده فقط برای خواندن باز شد</translation>
    </message>
    <message>
        <source>the database file cannot be written (it is read-only)</source>
        <translation>در پروندهٔ پایگاه داده نمی‌توان نوشت (فقط‌خواندنی است)</translation>
    </message>
    <message>
        <source>the database file was replaced by another file while it was open</source>
        <translation>در مدتی که پروندهٔ پایگاه داده باز بود، پروندهٔ دیگری جای آن را گرفت</translation>
    </message>
    <message>
        <source>the database file was moved or deleted while it was open</source>
        <translation>پروندهٔ پایگاه داده در مدتی که باز بود جابه‌جا یا پاک شد</translation>
    </message>
    <message>
        <source>a program stopped in the middle of saving and left its journal (%1-journal), which must be played back into the file before it can be read; that needs writing, but %2. Allow writing there (or copy the file with its journal to a folder that can be written), then start this program again</source>
        <translation>برنامه‌ای در میانهٔ ذخیره از کار ایستاد و ژورنال خود را (⁨%1-journal⁩) به جا گذاشت که پیش از خواندن پرونده باید در آن بازنویسی شود؛ این کار نوشتن می‌خواهد، اما %2. نوشتن در آنجا را روا کنید (یا پرونده را با ژورنالش به پوشه‌ای رونویسی کنید که در آن می‌توان نوشت)، سپس این برنامه را دوباره باز کنید</translation>
    </message>
    <message>
        <source>the database is locked by another program, so it could not be opened; close that program, then start this program again</source>
        <translation>پایگاه داده را برنامهٔ دیگری قفل کرده است، پس باز نشد؛ آن برنامه را ببندید، سپس این برنامه را دوباره باز کنید</translation>
    </message>
    <message>
        <source>the database is locked by another program; try again in a moment</source>
        <translation>پایگاه داده را برنامهٔ دیگری قفل کرده است؛ لحظه‌ای دیگر دوباره بکوشید</translation>
    </message>
    <message>
        <source>the file is not a database this program can read</source>
        <translation>پرونده پایگاه داده‌ای نیست که این برنامه بتواند بخواند</translation>
    </message>
    <message>
        <source>the database file is damaged (%1)</source>
        <translation>پروندهٔ پایگاه داده آسیب دیده است (⁨%1⁩)</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>دیسک پر است</translation>
    </message>
    <message>
        <source>cannot read the table</source>
        <translation>جدول خوانده نمی‌شود</translation>
    </message>
    <message>
        <source>cannot pass a value</source>
        <translation>مقداری فرستاده نمی‌شود</translation>
    </message>
</context>
<context>
    <name>SqliteKeySearch</name>
    <message>
        <source>cannot read the records of %1</source>
        <translation>رکوردهای ⁨%1⁩ خوانده نمی‌شوند</translation>
    </message>
</context>
<context>
    <name>SqliteTable</name>
    <message>
        <source>cannot read the list of tables</source>
        <translation>فهرست جدول‌ها خوانده نمی‌شود</translation>
    </message>
    <message>
        <source>cannot read the columns of %1</source>
        <translation>ستون‌های ⁨%1⁩ خوانده نمی‌شوند</translation>
    </message>
    <message>
        <source>cannot read the records of %1</source>
        <translation>رکوردهای ⁨%1⁩ خوانده نمی‌شوند</translation>
    </message>
    <message>
        <source>%1: table %2 has no row numbers (a WITHOUT ROWID table), which this program cannot read</source>
        <translation>⁨%1⁩: جدول ⁨%2⁩ شمارهٔ سطر ندارد (جدولی ⁨WITHOUT ROWID⁩ است) و این برنامه آن را نمی‌خواند</translation>
    </message>
    <message>
        <source>%1: the database has no table named %2</source>
        <translation>⁨%1⁩: پایگاه داده جدولی به نام ⁨%2⁩ ندارد</translation>
    </message>
    <message>
        <source>%1: %2 is a view, not a table; this program reads and saves the questions in a table named %3: rename the view, or give that name to the table that holds the questions</source>
        <translation>⁨%1⁩: ⁨%2⁩ یک نما است، نه جدول؛ این برنامه پرسش‌ها را از جدولی به نام ⁨%3⁩ می‌خواند و در آن ذخیره می‌کند: نام نما را تغییر دهید، یا این نام را به جدولی بدهید که پرسش‌ها در آن است</translation>
    </message>
    <message>
        <source>%1: the database has no table named %2 (%3 is the name of an index)</source>
        <translation>⁨%1⁩: پایگاه داده جدولی به نام ⁨%2⁩ ندارد (⁨%3⁩ نام یک نمایه است)</translation>
    </message>
    <message>
        <source>%1: the database has no table named %2 (%3 is the name of an object of type %4)</source>
        <translation>⁨%1⁩: پایگاه داده جدولی به نام ⁨%2⁩ ندارد (⁨%3⁩ نام چیزی از گونهٔ ⁨%4⁩ است)</translation>
    </message>
    <message>
        <source>cannot read a record of %1</source>
        <translation>رکوردی از ⁨%1⁩ خوانده نمی‌شود</translation>
    </message>
    <message>
        <source>cannot save the record</source>
        <translation>رکورد ذخیره نمی‌شود</translation>
    </message>
    <message>
        <source>cannot add the record</source>
        <translation>رکورد افزوده نمی‌شود</translation>
    </message>
    <message>
        <source>cannot delete the record</source>
        <translation>رکورد پاک نمی‌شود</translation>
    </message>
</context>
<context>
    <name>TADOTable</name>
    <message>
        <source>Cannot perform this operation on a closed dataset</source>
        <translation>این کار روی مجموعهٔ دادهٔ بسته انجام نمی‌شود</translation>
    </message>
    <message>
        <source>%1: Cannot modify a read-only dataset</source>
        <translation>⁨%1⁩: مجموعهٔ دادهٔ فقط‌خواندنی را نمی‌توان تغییر داد</translation>
    </message>
    <message>
        <source>%1; its records can be read but not changed</source>
        <translation>%1؛ رکوردهای آن خوانده می‌شوند اما تغییر داده نمی‌شوند</translation>
    </message>
    <message>
        <source>Cannot modify a read-only dataset</source>
        <translation>مجموعهٔ دادهٔ فقط‌خواندنی را نمی‌توان تغییر داد</translation>
    </message>
    <message>
        <source>Missing Connection or ConnectionString</source>
        <translation>اتصال (Connection) یا رشتهٔ اتصال (ConnectionString) داده نشده است</translation>
    </message>
    <message>
        <source>Dataset not in edit or insert mode</source>
        <translation>مجموعهٔ داده در حالت ویرایش یا افزودن نیست</translation>
    </message>
    <message>
        <source>Field not found</source>
        <translation>فیلد پیدا نشد</translation>
    </message>
    <message>
        <source>The record could not be read again, so it shows the values it had when it was last read: %1</source>
        <translation>رکورد دوباره خوانده نشد، پس همان مقدارهایی را نشان می‌دهد که آخرین بار خوانده شده بود: %1</translation>
    </message>
    <message>
        <source>Cannot perform this operation on an empty dataset</source>
        <translation>این کار روی مجموعهٔ دادهٔ خالی انجام نمی‌شود</translation>
    </message>
</context>
<context>
    <name>TApplication</name>
    <message>
        <source>What was typed or pressed after this was not carried out.</source>
        <translation>آنچه پس از این تایپ یا فشرده شد، انجام نشد.</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>%1

The changes to this record cannot be saved. Keep editing, or close without saving them?</source>
        <translation>%1

تغییرهای این رکورد ذخیره نمی‌شوند. ویرایش را ادامه می‌دهید یا بی ذخیرهٔ آن‌ها می‌بندید؟</translation>
    </message>
    <message>
        <source>&amp;Keep editing</source>
        <translation>ادامهٔ ویرایش (&amp;K)</translation>
    </message>
    <message>
        <source>&amp;Close without saving</source>
        <translation>بستن بی ذخیره (&amp;C)</translation>
    </message>
</context>
<context>
    <name>TableCopy</name>
    <message>
        <source>cannot read the records of %1</source>
        <translation>رکوردهای ⁨%1⁩ خوانده نمی‌شوند</translation>
    </message>
    <message>
        <source>%1: cannot be written: %2</source>
        <translation>⁨%1⁩: در آن نمی‌توان نوشت: ⁨%2⁩</translation>
    </message>
    <message>
        <source>%1: does not exist, and this program makes no new Access file; copy into an existing Access file, or name a new SQLite file (e.g. %2.db)</source>
        <translation>⁨%1⁩: وجود ندارد و این برنامه پروندهٔ Access تازه نمی‌سازد؛ در پروندهٔ Access موجودی رونوشت کنید، یا نام پروندهٔ SQLite تازه‌ای را بدهید (برای نمونه ⁨%2.db⁩)</translation>
    </message>
    <message>
        <source>%1: is not a regular file; name a database file</source>
        <translation>⁨%1⁩: پروندهٔ معمولی نیست؛ نام یک پروندهٔ پایگاه داده را بدهید</translation>
    </message>
    <message>
        <source>%1: cannot be read: %2</source>
        <translation>⁨%1⁩: خوانده نمی‌شود: ⁨%2⁩</translation>
    </message>
    <message>
        <source>%1: the database file cannot be written: this program writes only the Access 2000 (Jet 4) format</source>
        <translation>⁨%1⁩: در پروندهٔ پایگاه داده نمی‌توان نوشت: این برنامه فقط در قالب ⁨Access 2000 (Jet 4)⁩ می‌نویسد</translation>
    </message>
    <message>
        <source>%1: the file is empty, not a database; remove it to have a new SQLite file made</source>
        <translation>⁨%1⁩: پرونده خالی است و پایگاه داده نیست؛ آن را بردارید تا پروندهٔ SQLite تازه‌ای ساخته شود</translation>
    </message>
    <message>
        <source>%1: not a database file this program can write (neither SQLite 3 nor Access/Jet); nothing was copied</source>
        <translation>⁨%1⁩: پروندهٔ پایگاه داده‌ای نیست که این برنامه بتواند در آن بنویسد (نه ⁨SQLite 3⁩ است و نه ⁨Access/Jet⁩)؛ هیچ رکوردی رونوشت نشد</translation>
    </message>
    <message>
        <source>%1: the source and the destination are the same database; nothing was copied</source>
        <translation>⁨%1⁩: مبدأ و مقصد یک پایگاه داده‌اند؛ هیچ رکوردی رونوشت نشد</translation>
    </message>
</context>
<context>
    <name>WindowSystem</name>
    <message>
        <source>no display to show the window on (DISPLAY is not set); start it from a desktop session</source>
        <translation>نمایشگری برای نشان دادن پنجره نیست (DISPLAY تعیین نشده است)؛ برنامه را از یک نشست میزکار باز کنید</translation>
    </message>
    <message>
        <source>cannot open the display %1 to show the window on</source>
        <translation>نمایشگر ⁨%1⁩ برای نشان دادن پنجره باز نمی‌شود</translation>
    </message>
</context>
<context>
    <name>WriteAccess</name>
    <message>
        <source>the database file cannot be written: it is marked immutable (chattr +i), so no program may change it; to save changes, remove the mark (chattr -i, as administrator)</source>
        <translation>در پروندهٔ پایگاه داده نمی‌توان نوشت: نشان تغییرناپذیر دارد (⁨chattr +i⁩)، پس هیچ برنامه‌ای نمی‌تواند آن را تغییر دهد؛ برای ذخیرهٔ تغییرها، نشان را بردارید (⁨chattr -i⁩، با دسترسی مدیر سیستم)</translation>
    </message>
    <message>
        <source>the database file cannot be written: its folder is marked immutable (chattr +i), so the journal that keeps each change safe cannot be made there; to save changes, remove the mark (chattr -i, as administrator)</source>
        <translation>در پروندهٔ پایگاه داده نمی‌توان نوشت: پوشهٔ آن نشان تغییرناپذیر دارد (⁨chattr +i⁩)، پس ژورنالی که هر تغییر را ایمن نگه می‌دارد آنجا ساخته نمی‌شود؛ برای ذخیرهٔ تغییرها، نشان را بردارید (⁨chattr -i⁩، با دسترسی مدیر سیستم)</translation>
    </message>
    <message>
        <source>the database file cannot be written (it is read-only)</source>
        <translation>در پروندهٔ پایگاه داده نمی‌توان نوشت (فقط‌خواندنی است)</translation>
    </message>
    <message>
        <source>the database file cannot be written: the disk it is on is mounted for reading only</source>
        <translation>در پروندهٔ پایگاه داده نمی‌توان نوشت: دیسکی که پرونده روی آن است فقط برای خواندن سوار شده است</translation>
    </message>
    <message>
        <source>the database file cannot be written: its permissions do not let this user write it</source>
        <translation>در پروندهٔ پایگاه داده نمی‌توان نوشت: مجوزهای آن به این کاربر اجازهٔ نوشتن نمی‌دهند</translation>
    </message>
    <message>
        <source>the folder of the database file cannot be written, so the journal that keeps each change safe cannot be made there; the file was opened for reading only</source>
        <translation>در پوشهٔ پروندهٔ پایگاه داده نمی‌توان نوشت، پس ژورنالی که هر تغییر را ایمن نگه می‌دارد آنجا ساخته نمی‌شود؛ پرونده فقط برای خواندن باز شد</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>دیسک پر است</translation>
    </message>
</context>
<context>
    <name>maaref::FontChooserDialog</name>
    <message>
        <source>Regular</source>
        <translation>معمولی</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>کج</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>پررنگ</translation>
    </message>
    <message>
        <source>Bold Italic</source>
        <translation>پررنگ کج</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>سیاه</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>شرابی</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>سبز</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>زیتونی</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>سرمه‌ای</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>بنفش</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>سبزآبی</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>خاکستری</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>نقره‌ای</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>سرخ</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>سبز روشن</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>زرد</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>آبی</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>سرخابی</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>فیروزه‌ای</translation>
    </message>
    <message>
        <source>White</source>
        <translation>سفید</translation>
    </message>
    <message>
        <source>Western</source>
        <translation>غربی</translation>
    </message>
    <message>
        <source>Central European</source>
        <translation>اروپای مرکزی</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>ترکی</translation>
    </message>
    <message>
        <source>Baltic</source>
        <translation>بالتیک</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>یونانی</translation>
    </message>
    <message>
        <source>Cyrillic</source>
        <translation>سیریلیک</translation>
    </message>
    <message>
        <source>Hebrew</source>
        <translation>عبری</translation>
    </message>
    <message>
        <source>Arabic</source>
        <translation>عربی</translation>
    </message>
    <message>
        <source>Thai</source>
        <translation>تایلندی</translation>
    </message>
    <message>
        <source>Vietnamese</source>
        <translation>ویتنامی</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>ژاپنی</translation>
    </message>
    <message>
        <source>Hangul</source>
        <translation>کره‌ای</translation>
    </message>
    <message>
        <source>Chinese Simplified</source>
        <translation>چینی ساده</translation>
    </message>
    <message>
        <source>Chinese Traditional</source>
        <translation>چینی سنتی</translation>
    </message>
    <message>
        <source>Symbol</source>
        <translation>نماد</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>پیش‌فرض</translation>
    </message>
    <message>
        <source>Character set %1</source>
        <translation>مجموعهٔ نویسه‌های %1</translation>
    </message>
    <message>
        <source>&amp;Underline</source>
        <translation>زیرخط (&amp;U)</translation>
    </message>
    <message>
        <source>Stri&amp;keout</source>
        <translation>خط‌خورده (&amp;K)</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>قلم</translation>
    </message>
    <message>
        <source>&amp;Font:</source>
        <translation>قلم (&amp;F):</translation>
    </message>
    <message>
        <source>Font st&amp;yle:</source>
        <translation>سبک قلم (&amp;Y):</translation>
    </message>
    <message>
        <source>&amp;Size:</source>
        <translation>اندازه (&amp;S):</translation>
    </message>
    <message>
        <source>&amp;Color:</source>
        <translation>رنگ (&amp;C):</translation>
    </message>
    <message>
        <source>Sc&amp;ript:</source>
        <translation>خط (&amp;R):</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>جلوه‌ها</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>نمونه</translation>
    </message>
    <message>
        <source>Window text</source>
        <translation>متن پنجره</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>دلخواه</translation>
    </message>
    <message>
        <source>There is no font with that name.
Choose a font from the list of fonts.</source>
        <translation>قلمی با این نام نیست.
قلمی از فهرست قلم‌ها برگزینید.</translation>
    </message>
    <message>
        <source>Size must be a number between 1 and %1.</source>
        <translation>اندازه باید عددی میان 1 و %1 باشد.</translation>
    </message>
</context>
<context>
    <name>maaref::PasswordDialog</name>
    <message>
        <source>Password</source>
        <translation>گذرواژه</translation>
    </message>
    <message>
        <source>The password of %1 for %2:</source>
        <translation>گذرواژهٔ ⁨%1⁩ برای ⁨%2⁩:</translation>
    </message>
</context>
</TS>
