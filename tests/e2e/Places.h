// SPDX-License-Identifier: GPL-3.0-or-later
// Points of the main window where a user presses, in window coordinates.
#pragma once

#include <QPoint>

namespace e2e::place {

inline const QPoint question{300, 200};                                             // DBMemo1
inline const QPoint answer{300, 360};                                               // DBMemo2
inline const QPoint sources{300, 540};                                              // DBMemo3
inline const QPoint next{496, 625};                                                 // SpeedButton2
inline const QPoint prior{394, 625};                                                // SpeedButton1
inline const QPoint first{292, 625};                                                // SpeedButton3
inline const QPoint last{190, 625};                                                 // SpeedButton4
inline const QPoint search{792, 655};                                               // SpeedButton8
inline const QPoint cancel{695, 654};                                               // SpeedButton5
inline const QPoint searchBox{757, 525};                                            // Edit1
inline const QPoint inQuestion{777, 567}, inAnswer{777, 591}, inSources{777, 616};  // RadioButton1..3
inline const QPoint closeSpot{834, 23};                                             // Shape2
inline const QPoint minimiseSpot{808, 24};                                          // Shape3
inline const QPoint betweenSpots{820, 20};
// The centre of the grid's n-th row (1 = the first under the title row).
inline QPoint gridRow(int n) {
    return {760, 114 + 22 * n};
}

}  // namespace e2e::place
