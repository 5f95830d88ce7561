// The start-up reference of the command line: a program that links Qt Gui
// (as the core does) and makes one small image, then exits. What it costs is
// the floor of any front end on the core: loading and relocating Qt.
#include <QImage>

int main()
{
    QImage image(8, 8, QImage::Format_RGB888);
    image.fill(Qt::white);
    return image.isNull() ? 1 : 0;
}
