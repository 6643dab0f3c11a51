// Start-up: the language dialog, catalogue loading and the direction flag,
// the help-site base, a whole first run, and the database-failure path.
#include "support/TestData.h"
#include "support/TestDb.h"

#include "base/Configs.h"
#include "app/Main.h"
#include "widgets/WDialog.h"
#include "app/Win.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTranslator>
#include <QtTest>

#include <functional>

namespace {

// Runs handler on the first modal dialog that appears (polling, since the
// code under test blocks in exec()).
void onModal(const std::function<void(WDialog *)> &handler)
{
    // The timer has no parent and must outlive this call, because onModal returns before the
    // dialog is opened. It polls until its lambda finds a dialog and schedules the timer's
    // deletion.
    auto *timer = new QTimer;
    timer->setInterval(20);
    // The lambda holds its own copy of handler, so a temporary may be passed in. What the handler
    // itself captures by reference stays the caller's, so the dialog has to open and close before
    // those locals go out of scope.
    QObject::connect(timer, &QTimer::timeout, [timer, handler] {
        auto *dialog = qobject_cast<WDialog *>(QApplication::activeModalWidget());
        // A null dialog means that no modal widget is active or that it is not a WDialog. Either
        // way the next tick looks again.
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the handler runs, since simulated input may process events and another
        // tick would then start the handler a second time.
        timer->stop();
        // A plain delete would destroy this lambda, with its copy of handler, while it is still
        // running. The deferred one waits until control is back in the event loop.
        timer->deleteLater();
        handler(dialog);
    });
    timer->start();
}

// Compares the text as shown, so after a catalogue is installed the caller has to pass the
// translated text. Gives null when no button matches.
QPushButton *button(WDialog *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Reads the language back through SQL on the default connection instead of through CONFS, so a
// choice kept in memory alone would not pass. A missing row gives an empty string.
QString storedLanguage()
{
    QSqlQuery q("SELECT val FROM configs WHERE key='plang'");
    return q.next() ? QString::fromLocal8Bit(q.value(0).toByteArray()) : QString();
}

} // namespace

// Qt Test runs the private slots as tests, and a slot named with _data supplies the rows for its
// namesake. The tests share process-wide state: CONFS, domain, the default locale and the
// installed translators. A test that changes one of these has to see it put back, or later tests
// start from a different state.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Fonts, identity and the style sheet, as start-up installs them; a
        // sheet Qt cannot parse shows up as a warning here.
        QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &msg) {
            // QFAIL returns from this handler alone, but the failure is recorded against
            // initTestCase. Other messages are swallowed as long as the handler is installed.
            if (msg.contains("Could not parse"))
                QFAIL(qPrintable(msg));
        });
        Main::PrepareApplication(*qApp);
        // Qt parses an application style sheet when a widget is polished, not when it is set.
        // Polishing a throwaway widget forces the parse while the handler is listening.
        QWidget probe;
        probe.ensurePolished();
        qInstallMessageHandler(previous);
        QCOMPARE(QCoreApplication::applicationName(), QString("TesraPlayer"));
        QCOMPARE(QCoreApplication::applicationVersion(), QString("5.3.3.33"));
        // The first and the last rules are compared, so a sheet cut off at either end is noticed.
        QVERIFY(qApp->styleSheet().startsWith("Win{background: #000; border: 0px}WSide{background: #39393b}"));
        QVERIFY(qApp->styleSheet().endsWith("WSegment > #head > #name{font-size: 15px; font-weight: bold}"));
        QCOMPARE(QApplication::palette().brush(QPalette::Disabled, QPalette::Light).color().alpha(), 0);
    }

    // Runs after each test function and each data row, also when a check has returned early, so
    // tests need not stop the database themselves.
    void cleanup()
    {
        TestDb::Stop();
        domain.clear();
    }

    void apiCarriesPlatformBuildAndPublisher()
    {
        const QUrl url(API);
        QCOMPARE(url.scheme(), QString("https"));
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue("p"), QString("2"));
        QCOMPARE(query.queryItemValue("v"), QString("33"));
        // The pattern accepts exactly 24 lower-case hexadecimal digits, that is 12 bytes; the
        // anchors reject anything before or after them.
        QVERIFY(QRegularExpression("^[0-9a-f]{24}$").match(query.queryItemValue("u")).hasMatch());
    }

    void languageDialog_data()
    {
        QTest::addColumn<QString>("locale");  // the system's, as the test sets it
        QTest::addColumn<QString>("pick");    // row to make current before closing; empty keeps it
        QTest::addColumn<bool>("escape");     // close with Escape instead of "Select"
        QTest::addColumn<QString>("preselected");
        QTest::addColumn<QString>("stored");
        // The pick differs from the preselected row here, so storing the preselection by mistake
        // would fail: Farsi is current at first, English is what must be stored.
        QTest::newRow("select English") << "de_DE" << "English" << false << "Farsi" << "English";
        QTest::newRow("select the preselected row") << "de_DE" << "" << false << "Farsi" << "Farsi";
        // Escape is no cancel in this dialog: the row that is current at that moment is stored,
        // just as with the button.
        QTest::newRow("escape keeps the current row") << "de_DE" << "English" << true << "Farsi" << "English";
        QTest::newRow("escape without a change") << "de_DE" << "" << true << "Farsi" << "Farsi";
        QTest::newRow("an English system") << "en_US" << "" << false << "English" << "English";
        QTest::newRow("a Persian system") << "fa_IR" << "" << false << "Farsi" << "Farsi";
        QTest::newRow("a system without a language") << "C" << "" << false << "Farsi" << "Farsi";
    }

    void languageDialog()
    {
        QFETCH(QString, locale);
        QFETCH(QString, pick);
        QFETCH(bool, escape);
        QFETCH(QString, preselected);
        QFETCH(QString, stored);
        // A default-constructed QLocale is a copy of the current default, taken before the next
        // line replaces it.
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        // QCOMPARE and QVERIFY return from the function on failure. The guard puts the locale back
        // on those paths too, so the next row does not inherit it.
        auto restore = qScopeGuard([before] { QLocale::setDefault(before); });

        TestData data;
        QVERIFY(TestDb::Start());
        // The handler collects values and the checks follow after the dialog has closed. A failing
        // QCOMPARE inside the handler would leave it before the closing click, and exec() would
        // never return.
        QString head, current;
        QStringList rows;
        // Has to be set up before ChooseLanguage, which blocks until the dialog is closed.
        onModal([&](WDialog *dialog) {
            auto *line = dialog->findChild<QLabel *>("head");
            // A heading that exists but is hidden is read as empty, so the comparison below fails
            // for it.
            head = line->isVisible() ? line->text() : QString();
            auto *list = dialog->findChild<QListWidget *>();
            for (int i = 0; i < list->count(); ++i)
                rows << list->item(i)->text();
            // Read before the pick is applied, otherwise it would report the test's own choice and
            // not the preselected row.
            current = list->currentItem()->text();
            // The name has to be one the dialog offers: first() needs a non-empty result.
            if (!pick.isEmpty())
                list->setCurrentItem(list->findItems(pick, Qt::MatchExactly).first());
            if (escape)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(button(dialog, "Select"), Qt::LeftButton);
        });
        Main::ChooseLanguage();
        QCOMPARE(head, QString("TesraPlayer Language"));
        QCOMPARE(rows, QString::fromLatin1(kLanguages).split(QLatin1Char('&')));
        QCOMPARE(current, preselected);
        // The choice is checked twice, in the live settings and in the database row that the next
        // start will read.
        QCOMPARE(CONFS->plang, stored);
        QCOMPARE(storedLanguage(), stored);
    }

    // The dialog's first row by the system's locale, for a build offering
    // all four languages and one offering some.
    void preselected_data()
    {
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("preselected");
        const QString all = "English&Farsi&Kurdi&Arabic";
        QTest::newRow("English") << all << "en_GB" << "English";
        QTest::newRow("Persian") << all << "fa_IR" << "Farsi";
        // The language decides, not the country: fa_AF gives the same row as fa_IR, and ckb and ku
        // both lead to Kurdi.
        QTest::newRow("Persian of Afghanistan") << all << "fa_AF" << "Farsi";
        QTest::newRow("Sorani Kurdish") << all << "ckb_IQ" << "Kurdi";
        QTest::newRow("Kurdish") << all << "ku_TR" << "Kurdi";
        QTest::newRow("Arabic") << all << "ar_EG" << "Arabic";
        QTest::newRow("another language: Farsi") << all << "de_DE" << "Farsi";
        QTest::newRow("no language: Farsi") << all << "C" << "Farsi";
        // A known language that is not offered counts like an unknown one: ar_SA finds no Arabic
        // in the list and falls back to Farsi.
        QTest::newRow("Arabic not offered: Farsi") << "English&Farsi" << "ar_SA" << "Farsi";
        QTest::newRow("English offered") << "English&Farsi" << "en_US" << "English";
        // The last fallback. The locale matches nothing and Farsi is missing too, so the first
        // name in the list, Kurdi, is taken.
        QTest::newRow("neither offered: the first") << "Kurdi&Arabic" << "de_DE" << "Kurdi";
    }

    void preselected()
    {
        QFETCH(QString, names);
        QFETCH(QString, locale);
        QFETCH(QString, preselected);
        // Works from the list and the locale it is given, so this test needs neither a dialog nor
        // a database.
        QCOMPARE(Main::Preselected(names.split('&'), QLocale(locale)), preselected);
    }

    void storedLanguageIsNotAsked()
    {
        TestData data;
        QVERIFY(TestDb::Start());
        // No onModal handler is waiting in this test, so nothing would close a dialog; the
        // language has to be stored before the call.
        CONFS->Lang("Arabic");
        Main::ChooseLanguage();  // would block in exec() if it asked
        QCOMPARE(CONFS->plang, QString("Arabic"));
    }

    void catalogue_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("ltr");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("closeText");
        QTest::newRow("English") << "English" << true << true << "/en" << "Close the Program";
        QTest::newRow("Farsi") << "Farsi" << true << false << "/fa" << QString::fromUtf8("بستن برنامه");
        QTest::newRow("Kurdi") << "Kurdi" << true << false << "/ku" << QString::fromUtf8("داخستنی بەرنامە");
        QTest::newRow("Arabic") << "Arabic" << true << false << "/ar" << QString::fromUtf8("إغلاق البرنامج");
        // The suffix does not depend on a catalogue: in this table it is the first two letters in
        // lower case, so Klingon gives /kl. The direction flag is false here, as for the
        // right-to-left languages.
        QTest::newRow("no catalogue shows keys") << "Klingon" << false << false << "/kl" << "Close APP";
    }

    void catalogue()
    {
        QFETCH(QString, language);
        QFETCH(bool, loaded);
        QFETCH(bool, ltr);
        QFETCH(QString, suffix);
        QFETCH(QString, closeText);

        TestData data;
        QVERIFY(TestDb::Start());
        QTranslator translator;
        QCOMPARE(Main::InstallCatalogue(translator, language), loaded);
        QCOMPARE(CONFS->ltr, ltr);
        // The QObject context is named on purpose. This class has its own tr() through Q_OBJECT,
        // which would look under TestStartup and find no entry.
        QCOMPARE(QObject::tr("Close APP"), closeText);
        QCOMPARE(Main::Domain(language), QString(TP_HELP_HOST) + suffix);
        QCoreApplication::removeTranslator(&translator);
    }

    void catalogueIsStoredWithoutExtension()
    {
        // The resource has no ".qm": only the loader's delimiter search finds
        // it, and an empty (not null) delimiter string turns that search off.
        QVERIFY(QFile::exists(":/qm/English"));
        QVERIFY(!QFile::exists(":/qm/English.qm"));
        QTranslator withEmpty;
        // The arguments after the name are directory, delimiters and suffix. The suffix is empty
        // and not null in both calls, so Qt does not append its own ".qm".
        QVERIFY(!withEmpty.load(":/qm/English.qm", "", "", ""));
        QTranslator withNull;
        // Null delimiters mean Qt's default set, which contains the dot. The loader tries
        // English.qm, cuts the name at the dot and then finds English.
        QVERIFY(withNull.load(":/qm/English.qm", QString(), QString(), ""));
        QCOMPARE(withNull.translate("QObject", "direction"), QString("ltr"));
    }

    void firstRunFromAnEmptyFolder()
    {
        TestData data;
        // Boot has to create the folder itself; one left from elsewhere would hide a failure to do
        // so.
        QVERIFY(!QFile::exists(data.dataDir()));
        onModal([](WDialog *dialog) {
            auto *list = dialog->findChild<QListWidget *>();
            list->setCurrentItem(list->findItems("English", Qt::MatchExactly).first());
            QTest::mouseClick(button(dialog, "Select"), Qt::LeftButton);
        });
        QTranslator translator;
        int exitCode = -1;
        Win *win = Main::Boot(translator, &exitCode);
        QVERIFY(win);
        QVERIFY(win->isVisible());
        QVERIFY(QFile::exists(data.dataDir() + "/ov5.db"));
        QCOMPARE(CONFS->plang, QString("English"));
        QVERIFY(CONFS->ltr);
        QVERIFY(domain.endsWith("/en"));
        QCOMPARE(QObject::tr("Select"), QString("Select"));
        QCOMPARE(QObject::tr("Close APP"), QString("Close the Program"));
        // The caller owns the window that Boot returns. It goes before the translator is removed
        // and the database is stopped.
        delete win;
        QCoreApplication::removeTranslator(&translator);

        // A second start asks nothing and uses the stored language.
        TestDb::Stop();
        // Nothing waits for a dialog this time, so if the second start did ask for a language, the
        // test would hang in exec().
        QTranslator again;
        win = Main::Boot(again, &exitCode);
        QVERIFY(win);
        QCOMPARE(CONFS->plang, QString("English"));
        delete win;
        QCoreApplication::removeTranslator(&again);
    }

    void unwritableDataFolderShowsOnlyTheFailureDialog()
    {
        TestData data;
        // The data folder would be created under $HOME/.qttest; a file there
        // makes that impossible (root may write anywhere, so permissions won't do).
        QFile blocker(data.home() + "/.qttest");
        // Opening for writing is what creates the file; its content does not matter, just that the
        // name is taken by something that is not a folder.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        QString message;
        QStringList buttons;
        int topLevels = -1;
        onModal([&](WDialog *dialog) {
            message = qobject_cast<QLabel *>(dialog->Body())->text();
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                buttons << b->text();
            // Counted while the dialog is open. The expected 1 is the dialog itself, which proves
            // that no main window stands behind it.
            topLevels = 0;
            for (QWidget *w : QApplication::topLevelWidgets())
                topLevels += w->isVisible() ? 1 : 0;
            // The button is found by its key because no catalogue is loaded on this path; the
            // empty translator is checked below.
            QTest::mouseClick(button(dialog, "Close APP"), Qt::LeftButton);
        });
        QTranslator translator;
        int exitCode = -1;
        QVERIFY(!Main::Boot(translator, &exitCode));
        // The code started at -1 and Rejected is 0, so a match shows that Boot wrote it.
        QCOMPARE(exitCode, int(QDialog::Rejected));
        QCOMPARE(message, QString("<div><div>DbErr.</div></div>"));
        QCOMPARE(buttons, QStringList({"Close APP"}));
        QCOMPARE(topLevels, 1);
        QVERIFY(!CONFS);
        QVERIFY(translator.isEmpty());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
