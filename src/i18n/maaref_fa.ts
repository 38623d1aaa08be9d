<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa">
<context>
    <name>DataFolder</name>
    <message>
        <source>Could not copy the sample database %1 to %2: %3</source>
        <translation>رونوشت پایگاه نمونهٔ %1 در %2 ساخته نشد: %3</translation>
    </message>
    <message>
        <source>the sample is not installed</source>
        <translation>پایگاه نمونه نصب نشده است</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>پوشهٔ %1 ساخته نمی‌شود</translation>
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
</TS>
