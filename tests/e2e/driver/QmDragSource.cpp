// A file manager's window reduced to its drag: a small window at the place
// the arguments give (x y, then the local paths); a press of the mouse on it
// starts a drag of the paths as file URLs, as a file manager offers them.
// Prints "ready" once it is shown; for each drag "dragging" when it began,
// "status <action>" each time the window under the pointer answers (0: it
// would not take the files), "dropped <action>" once the button was let go
// (0: nothing dropped) and "finished" once the drag is over for the target
// too: a target reads the files only after the drop, and a source that
// ended before would leave it nothing to read. Ends when its standard input
// closes.
#include <cstdio>

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <unistd.h>

namespace {

// One line to the test, at once.
void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class CDragWindow : public QLabel
{
public:
    explicit CDragWindow(const QList<QUrl>& urls)
        : m_Urls(urls)
    {
        setWindowTitle(QStringLiteral("QmDragSource"));
        setText(QStringLiteral("%1 files").arg(urls.size()));
        setAlignment(Qt::AlignCenter);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto* data = new QMimeData;
        data->setUrls(m_Urls);
        // The target asks for the data after the drop: the drag (and its
        // data) stays until the platform lets it go.
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        connect(drag, &QDrag::actionChanged,
            [](Qt::DropAction action) { say("status " + QByteArray::number(int(action))); });
        // The platform lets the drag go once the target said it is done
        // with it (or the drag was given up).
        connect(drag, &QObject::destroyed, [] { say("finished"); });
        say("dragging");
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        say("dropped " + QByteArray::number(int(action)));
    }

private:
    QList<QUrl> m_Urls;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: x y path...\n");
        return 2;
    }
    QList<QUrl> urls;
    for (const QString& path : arguments.mid(2))
        urls << QUrl::fromLocalFile(path);
    CDragWindow window(urls);
    window.setGeometry(arguments.at(0).toInt(), arguments.at(1).toInt(), 160, 60);
    window.show();
    QTimer::singleShot(0, [] { say("ready"); });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    return app.exec();
}
