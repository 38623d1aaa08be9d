// SPDX-License-Identifier: GPL-3.0-or-later
// What the first page of a Jet 4 file says about how it may be written: whether its pages are
// encrypted, and whether it is protected by a password.
#pragma once

#include <QByteArray>

namespace maaref {

class JetHeader {
public:
    // `page` is the file's first page.
    explicit JetHeader(const QByteArray& page);

    bool encrypted() const { return encrypted_; }
    bool passwordProtected() const { return password_; }

    // The first page with its scrambled part in the clear, or scrambled again (the same operation).
    static QByteArray unscrambled(const QByteArray& page);

private:
    bool encrypted_ = false;
    bool password_ = false;
};

}  // namespace maaref
