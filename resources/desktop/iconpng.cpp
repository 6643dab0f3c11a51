// Build helper: renders the application icon (an SVG) into the PNG sizes
// that desktops look up in the hicolor theme.
//   iconpng ICON.svg OUTPUT_FOLDER SIZE...
// writes OUTPUT_FOLDER/<SIZE>.png for every size.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Exits with 2 for a wrong command line and 1 when reading or writing fails. Sizes are checked as
// the loop reaches them, so with "16 x" the file 16.png is already written when "x" ends the run.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: iconpng ICON.svg OUTPUT_FOLDER SIZE...\n");
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "iconpng: %s is not a readable SVG\n", qPrintable(args[1]));
        return 1;
    }
    const QDir out(args[2]);
    // Making "." creates the folder itself with any missing parents, and succeeds when it is
    // already there.
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "iconpng: cannot make %s\n", qPrintable(args[2]));
        return 1;
    }
    for (int i = 3; i < args.size(); ++i) {
        bool ok = false;
        const int size = args[i].toInt(&ok);
        if (!ok || size < 1 || size > 4096) {
            std::fprintf(stderr, "iconpng: %s is not a size\n", qPrintable(args[i]));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, which would show wherever the icon draws
        // nothing.
        image.fill(Qt::transparent);
        {
            // The block ends the painter before the image is converted and saved.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            svg.render(&painter, QRectF(0, 0, size, size));
        }
        const QString file = out.filePath(QString::number(size) + QStringLiteral(".png"));
        // PNG stores colours not multiplied by alpha, unlike the format painted in.
        if (!image.convertToFormat(QImage::Format_ARGB32).save(file, "PNG")) {
            std::fprintf(stderr, "iconpng: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
