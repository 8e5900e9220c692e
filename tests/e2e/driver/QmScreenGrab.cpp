// The whole screen of an X display as a PNG, as a person sees it: the root
// window's pixels with every window and popup menu drawn on it. Arguments:
// the output file (the display is the environment's DISPLAY). Exits 0 once
// the file is written.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

#include <QImage>
#include <QSaveFile>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file.png>\n", argv[0]);
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int index = 0; index < screenNumber && screens.rem; ++index)
        xcb_screen_next(&screens);
    const xcb_screen_t* screen = screens.data;
    xcb_get_image_reply_t* image = xcb_get_image_reply(connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, screen->width_in_pixels,
            screen->height_in_pixels, ~0u),
        nullptr);
    // A 24-bit screen gives four bytes a pixel, blue first: Qt's RGB32.
    const size_t expected = size_t(screen->width_in_pixels) * screen->height_in_pixels * 4;
    if (!image || image->depth != 24 || size_t(xcb_get_image_data_length(image)) < expected) {
        std::fprintf(stderr, "no 24-bit image of the screen\n");
        std::free(image);
        xcb_disconnect(connection);
        return 1;
    }
    const QImage shown(xcb_get_image_data(image), screen->width_in_pixels, screen->height_in_pixels,
        QImage::Format_RGB32);
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    const bool saved = file.open(QIODevice::WriteOnly) && shown.save(&file, "PNG") && file.commit();
    std::free(image);
    xcb_disconnect(connection);
    if (!saved)
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return saved ? 0 : 1;
}
