// SPDX-License-Identifier: GPL-3.0-or-later
#include "BoxAnswers.h"

namespace fixture {

BoxAnswers::BoxAnswers() {
    // The hook keeps a pointer to this object, so the destructor must clear it; each request is
    // recorded before the preset answer returns.
    maaref::MessageBox::setHook([this](const maaref::MessageBoxRequest& request) {
        boxes.append(request);
        return answer;
    });
}

BoxAnswers::~BoxAnswers() {
    maaref::MessageBox::setHook(nullptr);
}

QStringList BoxAnswers::texts() const {
    QStringList out;
    for (const auto& box : boxes) out << box.text;
    return out;
}

}  // namespace fixture
