// SPDX-License-Identifier: GPL-3.0-or-later
// A link that follows the store as a view would and writes down each notice it gets.
#pragma once

#include "DataLink.h"

#include <QStringList>

namespace fixture {

// The notices, oldest first: "active", "refresh", "scroll <distance>", "record <field>", "state".
class NoticeLink : public maaref::TDataLink {
public:
    QStringList notices;

    void activeChanged() override;
    void dataSetChanged() override;
    void dataSetScrolled(qint64 distance) override;
    void recordChanged(int field) override;
    void editingChanged() override;
};

}  // namespace fixture
