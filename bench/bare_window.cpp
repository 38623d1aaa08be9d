// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for process start: a bare Qt program that shows the reader's background picture in a
// borderless 865×682 window at the centre of the screen, and nothing else.
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace {

class PictureWindow : public QWidget {
public:
    PictureWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        picture_.load(QStringLiteral(":/bench/background.jpg"));
        setFixedSize(865, 682);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(0, 0, picture_);
    }

private:
    QPixmap picture_;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    PictureWindow window;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->virtualGeometry();
        window.move(screen->geometry().topLeft() +
                    QPoint(std::max((desktop.width() - window.width()) / 2, 0),
                           std::max((desktop.height() - window.height()) / 2, 0)));
    }
    window.show();
    return app.exec();
}
