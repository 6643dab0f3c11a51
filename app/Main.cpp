#include "app/Main.h"

#include "app/CommandLine.h"
#include "base/Configs.h"
#include "base/Database.h"
#include "base/GlRenderer.h"
#include "widgets/Accessibles.h"
#include "widgets/WDialog.h"
#include "app/SingleInstance.h"
#include "app/Win.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QNetworkProxyFactory>
#include <QPalette>
#include <QPointer>
#include <QResource>
#include <QThread>
#include <QTranslator>
#include <QVBoxLayout>

#include <cstdio>


int Main::Run(int argc, char **argv)
{
    // The settings page's question for the OpenGL renderer, asked of a
    // child so that the player itself never loads the driver for it.
    if (argc == 2 && qstrcmp(argv[1], GlRenderer::kOption) == 0)
        return GlRenderer::Answer(argc, argv);

    // Usage and version need no display; they are answered before the
    // application object exists.
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    if (CommandLine::Parse(raw).action != CommandLine::Run) {
        // The usage names the program as an application object knows it;
        // a bare one needs no display.
        QCoreApplication bare(argc, argv);
        const CommandLine early = CommandLine::Parse(QCoreApplication::arguments());
        if (early.action == CommandLine::Help || early.action == CommandLine::Version) {
            std::fputs(qPrintable(early.message), stdout);
            return 0;
        }
    }

    PrepareProcess();
    QApplication app(argc, argv);
    PrepareApplication(app);
    // Parsed again without the toolkit's own options (-platform, -style...).
    const CommandLine command = CommandLine::Parse(QCoreApplication::arguments());
    if (command.action == CommandLine::Fail) {
        std::fprintf(stderr, "%s\n", qPrintable(command.message));
        return 1;
    }

    // A player of this user runs already: the folder goes to it.
    SingleInstance instance;
    switch (instance.Claim(command.folder)) {
    case SingleInstance::Handed:
        return 0;
    case SingleInstance::Unanswered:
        std::fprintf(stderr, "%s is running but does not answer.\n", kAppName);
        return 1;
    case SingleInstance::Alone:
        std::fprintf(stderr, "%s: no folder of this user's alone for the socket; later starts open windows of their own.\n",
                     kAppName);
        break;
    case SingleInstance::Serving:
        break;
    }

    QTranslator translator;
    int exitCode = 0;
    // The window answers the later starts and, like its close button, a
    // logout, a shutdown or kill.
    Win *win = Boot(translator, &exitCode, &instance);
    if (!win)
        return exitCode;
    instance.Ready();
    if (!command.folder.isEmpty())
        win->OpenFolder(command.folder);
    exitCode = app.exec();
    delete win;
    QCoreApplication::removeTranslator(&translator);
    return exitCode;
}

void Main::PrepareProcess()
{
    QThread::currentThread()->setPriority(QThread::TimeCriticalPriority);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    // Windows start as plain raster windows, so that the OpenGL library and
    // its driver are loaded only when the OpenGL video surface is made (the
    // player screen then makes its window OpenGL-capable).
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
}

void Main::PrepareApplication(QApplication &app)
{
    for (const char *font : {":/font/fn.ttf", ":/font/fb.ttf", ":/font/ft.ttf"}) {
        // Failures are ignored. The font's bytes are read where the resource
        // lies in the program (about 1 MB that would otherwise be copied to
        // the heap and kept for the whole run); a compressed one is unpacked.
        const QResource resource(QString::fromLatin1(font));
        if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
            QFontDatabase::addApplicationFontFromData(
                QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), int(resource.size())));
        else
            QFontDatabase::addApplicationFont(QString::fromLatin1(font));
    }
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QCoreApplication::setApplicationName(QString::fromLatin1(kAppName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    // The desktop finds the entry (name, icon) of the window by this id.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/skin/icon")));
    // Requests go the way the system's proxy settings say, as in other
    // desktop programs: learners behind a school or office proxy reach the
    // course service and the download servers.
    QNetworkProxyFactory::setUseSystemConfiguration(true);

    // Disabled widgets draw no embossed shadow under their text.
    QPalette palette = QApplication::palette();
    palette.setBrush(QPalette::Disabled, QPalette::Light, QBrush(QColor(0, 0, 0, 0), Qt::SolidPattern));
    QApplication::setPalette(palette);

    app.setStyleSheet(StyleSheet());
    // The drawn controls' accessible interfaces and the focus outline.
    Accessibles::Install();
}

Win *Main::Boot(QTranslator &translator, int *exitCode, SingleInstance *instance)
{
    if (!Database::Open()) {
        *exitCode = DatabaseFailure();
        return nullptr;
    }
    if (!DatabaseUsable(exitCode))
        return nullptr;
    // A newer build's library is not this build's to open, and a failed
    // upgrade step left the file as it was: either ends start-up.
    const Database::Schema schema = Database::Prepare();
    if (schema.outcome == Database::Schema::Newer) {
        *exitCode = DatabaseProblem(QT_TRANSLATE_NOOP("QObject", "DbNewer."),
                                    {Database::File(), QString::fromLatin1(kVersion)});
        return nullptr;
    }
    if (schema.outcome == Database::Schema::Failed) {
        *exitCode = DatabaseProblem(QT_TRANSLATE_NOOP("QObject", "DbUpgrade."), {Database::File(), schema.detail});
        return nullptr;
    }
    LoadConfigs();
    ChooseLanguage();
    domain = Domain(CONFS->plang);
    InstallCatalogue(translator, CONFS->plang);
    return new Win(instance);
}

int Main::DatabaseFailure()
{
    // No catalogue is installed yet: the keys themselves are shown. The
    // dialog frees itself when its button is pressed, so it lives on the heap.
    QPointer<WDialog> dialog = new WDialog(nullptr);
    dialog->Button(QObject::tr("Close APP"), nullptr);
    dialog->Message(QStringLiteral("<div>") + QObject::tr("DbErr.") + QStringLiteral("</div>"), false);
    const int result = dialog->exec();
    delete dialog.data();
    return result;
}

bool Main::DatabaseUsable(int *exitCode)
{
    QString detail;
    Database::Health health = Database::Check(&detail);
    // Another program (a backup, a sync tool, a database browser) holds the
    // file: a healthy library, so nothing but waiting for it is offered.
    while (health == Database::Health::Locked) {
        bool retry = false;
        *exitCode = DatabaseProblem(QT_TRANSLATE_NOOP("QObject", "DbLocked."), {Database::File(), detail},
                                    Offer::Retry, &retry);
        if (!retry)
            return false;
        health = Database::Check(&detail);
    }
    switch (health) {
    case Database::Health::Sound:
        return true;
    case Database::Health::Unwritable:
        *exitCode = DatabaseProblem(QT_TRANSLATE_NOOP("QObject", "DbWrite."), {Database::Folder(), detail});
        return false;
    case Database::Health::Damaged:
    case Database::Health::Locked:
        break;
    }
    // The library is the user's: it is set aside only when they choose a
    // new one, and never deleted.
    bool fresh = false;
    *exitCode = DatabaseProblem(QT_TRANSLATE_NOOP("QObject", "DbDamaged."), {detail, Database::File()},
                                Offer::NewLibrary, &fresh);
    if (!fresh)
        return false;
    if (Database::SetAside().isEmpty() || !Database::Open() || Database::Check(&detail) != Database::Health::Sound) {
        *exitCode = DatabaseFailure();
        return false;
    }
    return true;
}

int Main::DatabaseProblem(const char *key, const QStringList &values, Offer offer, bool *chosen)
{
    // No language is chosen before the database is read; these messages
    // explain what the user can do, so they come in English rather than as
    // bare keys.
    QTranslator english;
    const bool loaded = english.load(QStringLiteral(":/qm/English.qm"), QString(), QString(), QStringLiteral(""));
    if (loaded)
        QCoreApplication::installTranslator(&english);
    // One arg() call: a value holding "%2" (a folder's name may) stays as it is.
    const QString message = QObject::tr(key).arg(values.value(0), values.value(1));
    QPointer<WDialog> dialog = new WDialog(nullptr);
    dialog->Button(QObject::tr("Close APP"), nullptr);
    if (offer == Offer::NewLibrary)
        dialog->Button(QObject::tr("New Library"), [chosen] { *chosen = true; });
    else if (offer == Offer::Retry)
        dialog->Button(QObject::tr("Retry"), [chosen] { *chosen = true; });
    dialog->Message(QStringLiteral("<div>") + message.toHtmlEscaped() + QStringLiteral("</div>"), false);
    const int result = dialog->exec();
    delete dialog.data();
    if (loaded)
        QCoreApplication::removeTranslator(&english);
    return result;
}

void Main::LoadConfigs()
{
    auto *configs = new Configs();  // lives for the whole process
    configs->Load();
    CONFS = configs;
}

void Main::ChooseLanguage()
{
    if (!CONFS->plang.isEmpty())
        return;
    const QStringList names = QString::fromLatin1(kLanguages).split(QLatin1Char('&'));
    if (names.size() == 1) {
        CONFS->Lang(names.first());
        return;
    }

    QPointer<WDialog> dialog = new WDialog(nullptr);  // frees itself on "Select"
    auto *list = new QListWidget(dialog);
    list->addItems(names);
    dialog->Head(QString::fromLatin1(kAppName) + QObject::tr(" Language"))->Body(list);
    WDialog *raw = dialog;
    dialog->Button(QObject::tr("Select"), [raw] { raw->setResult(QDialog::Accepted); });

    // Whatever way the dialog closes, the current row is the choice.
    QString chosen;
    QObject::connect(list, &QListWidget::currentTextChanged, [&chosen](const QString &text) { chosen = text; });
    // QLocale() is the system's unless a test sets another.
    list->setCurrentRow(qMax(0, names.indexOf(Preselected(names, QLocale()))));

    dialog->exec();
    delete dialog.data();
    CONFS->Lang(chosen);
}

QString Main::LanguageName(const QLocale &locale)
{
    switch (locale.language()) {
    case QLocale::English:
        return QStringLiteral("English");
    case QLocale::Persian:
        return QStringLiteral("Farsi");
    case QLocale::Kurdish:
    case QLocale::CentralKurdish:
        return QStringLiteral("Kurdi");
    case QLocale::Arabic:
        return QStringLiteral("Arabic");
    default:
        return QString();
    }
}

QString Main::Preselected(const QStringList &names, const QLocale &system)
{
    for (const QString &candidate :
         {LanguageName(system), LanguageName(QLocale(QString::fromLatin1(kPreferredLanguage)))})
        if (!candidate.isEmpty() && names.contains(candidate))
            return candidate;
    return names.value(0);
}

QString Main::Domain(const QString &language)
{
    return QStringLiteral(TP_HELP_HOST) + (QStringLiteral("/") + language).left(3).toLower();
}

bool Main::InstallCatalogue(QTranslator &translator, const QString &language)
{
    // Catalogues are stored as ":/qm/<Language>" without an extension. A null
    // delimiter string makes the loader fall back from "<Language>.qm" to the
    // bare name; an empty one would disable that search.
    const bool loaded = translator.load(QStringLiteral(":/qm/") + language + QStringLiteral(".qm"),
                                        QString(), QString(), QStringLiteral(""));
    if (loaded)
        QCoreApplication::installTranslator(&translator);
    CONFS->ltr = QObject::tr("direction") == QLatin1String("ltr");
    return loaded;
}

QString Main::StyleSheet()
{
    // The application-wide sheet: each selector with its declarations in braces,
    // rules in this order and without separators. Pages add local sheets on top.
    // White text stands on the accent darkened to #8a6e00 (4.9:1); the accent
    // itself (#d3b105) is 2.1:1 to white, so it marks without carrying text.
    static const char *const rules[][2] = {
        {"Win", "background: #000; border: 0px"},
        {"WSide", "background: #39393b"},
        {"#SHead", "background: #8a6e00"},
        {"#SHead QLabel", "color: #FFF; font-size: 17px; font-weight:bold"},
        {"QToolTip", "font-family: ovfont; font-size: 12px; background: #222; color: #FFF; padding: 2px"},
        {"QLabel, QPushButton, QCheckBox, QRadioButton", "color: #FFF; font-family: ovfont; font-size: 14px; padding: 0; border: none; outline: none; margin: 0"},
        {"QCheckBox::indicator", "border: 2px solid #FFF; border-radius: 3px; background-color: #EEE; width: 10px; height: 10px; margin-left: 2px"},
        {"QCheckBox::indicator:checked", "background-color: #d3b105"},
        {"QGroupBox", "border: 0; padding: 0; margin: 0"},
        {"QRadioButton::indicator", "border: 2px solid #FFF; border-radius: 7px; background-color: #FFF; width: 10px; height: 10px"},
        {"QRadioButton::indicator::checked", "background-color: #d3b105"},
        {"QLineEdit, QTextEdit, QTimeEdit", "padding: 0px; font-family: ovfont; font-size: 14px; background: transparent; color: #FFF; border: 1px solid #777; border-radius: 3px;"},
        {"QTimeEdit:focus, QLineEdit:focus, QTextEdit:focus", "border: 1px solid #d3b105;"},
        {"QTimeEdit::up-arrow", "image: url(:/img/arw_up.png)"},
        {"QTimeEdit::down-arrow", "image: url(:/img/arw_down.png)"},
        {"#search QLineEdit", "border-top: 0; border-right: 0; border-left: 0px; border-bottom: 1px solid #FFF; border-radius: 0; color: #FFF; padding-bottom: 5px"},
        {"#search QLineEdit::focus", "border-top: 0; border-right: 0; border-left: 0px; border-bottom: 1px solid #FFF; border-radius: 0;"},
        {"QComboBox", "font-size: 14px; padding: 4px; border: 1px solid #999; background: #FFF; color: #444"},
        {"QComboBox:disabled", "background: #CCC; color: #777"},
        {"QComboBox::drop-down", "width: 28px; height: 28px; border: 0"},
        {"QComboBox::down-arrow", "image: url(:/img/arrow_b.svg); width: 12px; height: 12px"},
        {"QComboBox QAbstractItemView", "selection-background-color: #8a6e00; selection-color: #FFF; border: 1px solid #999; background: #FFF; color: #444"},
        {"QComboBox QAbstractItemView QScrollBar", "background: #FFF"},
        {"QComboBox QAbstractItemView QScrollBar::handle", "background: #888"},
        {"QScrollArea", "background: transparent"},
        {"QScrollArea > QWidget > QWidget", "background: transparent"},
        {"QScrollBar:horizontal", "height: 2px; margin: 0"},
        {"QScrollBar:vertical", "width: 2px; margin: 0"},
        {"QScrollBar::handle", "background: #777"},
        {"QScrollBar::add-line, QScrollBar::sub-line", "border: 0; height: 0"},
        {"QScrollBar::up-arrow, QScrollBar::down-arrow", "border: 0; width: 0; height: 0"},
        {"QScrollBar::add-page, QScrollBar::sub-page", "background: none"},
        {"QTextBrowser", "background: #FFF; color: #000; border: 0; padding-top: 10px"},
        {"QTextBrowser:focus", "border: 0"},
        {"QTextBrowser QScrollBar::handle", "background: #d3b105"},
        {"QSlider", "height: 12px"},
        {"QSlider::groove:horizontal", "background: #777; height: 2px"},
        {"QSlider::handle", "width: 0; height: 0; margin-top: -5px; margin-bottom: -5px; border-radius: 6px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #f3ead5, stop:1 #d8ba51)"},
        {"QSlider::handle:hover", "width: 12px; height: 12px"},
        {"QDialog", "background-color: #222"},
        {"QDialog > #head", "padding: 7px; border-bottom: 1px solid #000; background: #222"},
        {"QDialog > #btns", "background: #000; padding-top: 1px;"},
        {"QDialog > #btns QPushButton", "color: #FFF; padding: 7px 0 10px; background: #222;"},
        {"QDialog > #btns QPushButton::disabled", "color: #AAA"},
        {"QListWidget", "border: none; show-decoration-selected: 0; outline: 0; font-family: ovfont; font-size: 15px; color: #FFF; background: transparent"},
        {"QListWidget:item", "border: none; outline: none; height: 35px; padding-left: 7px"},
        {"QListWidget:item:selected", "background: #8a6e00"},
        {"QMenu", "background-color: #222; padding: 1px"},
        {"QMenu QFrame", "background-color: #222"},
        {"QMenu QLabel", "color: #FFF; padding: 4px 50px 6px 5px; font-family: ovfont"},
        {"QMenu QLabel:hover", "background: #8a6e00"},
        {"QMenu::item", "color: #FFF; padding: 4px 50px 6px 5px; font-family: ovfont"},
        {"QMenu::item:selected", "background: #8a6e00"},
        {"QSizeGrip", "image: url(:/img/grip.svg); width: 16px; height: 16px"},
        {"MError", "background: rgba(0, 0, 0, 80%)"},
        {"MError #Foot", "border-radius: 5px; background: #DDD"},
        {"MError #Btns", "border-radius: 5px; background: #000"},
        {"MError QPushButton", "padding-top: 3px; padding-bottom: 5px; background: #DDD; color: #000; font-size: 13px"},
        {"MLoad", "background: rgba(0, 0, 0, 80%)"},
        {"MLoad QPushButton", "padding-top: 3px; padding-bottom: 5px; background: #DDD; color: #000; font-size: 13px; border-radius: 5px"},
        {"#Body", "background: #000"},
        {"#submit", "border-radius:5px; background: #8a6e00"},
        {"#submit QLabel", "font-weight: bold; color: #FFF"},
        {"#reset", "background: #d5002b; font-weight: bold; color: #FFF; border-radius: 5px; padding-top: 3px; padding-bottom: 6px; margin-top:15px"},
        {"#error", "color: #d5002b"},
        {"#main QLabel", "color: #FFF"},
        {"#sect", "border-bottom: 1px solid #777; font-size: 16px; font-weight:bold; margin-bottom: 5px; color: #FFF"},
        {"#name", "font-size: 14px; color: #FFF"},
        {"#time", "font-size: 11px; color: #FFF"},
        {"#desc", "font-size: 13px; color: #FFF"},
        {"#course #name", "font-size: 14px; font-weight: bold;"},
        {"#pub", "font-size: 13px; font-weight:bold; color: #FFF"},
        {"#size", "font-size: 13px; font-weight:bold; color: #FFF"},
        {"WSegment > #head > #name", "font-size: 15px; font-weight: bold"},
    };
    QString sheet;
    for (const auto &rule : rules)
        sheet += QString::fromLatin1(rule[0]) + QLatin1Char('{') + QString::fromLatin1(rule[1]) + QLatin1Char('}');
    return sheet;
}
