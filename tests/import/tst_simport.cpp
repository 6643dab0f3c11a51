// The folder import's page: the question, the bars and the time left, the
// cancel request, the dialog of files left out, and answers of an old run
// dropped.
#include "import/SImport.h"
#include "widgets/WDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

namespace {
// The dialog the page opened over window, or null.
WDialog *OpenDialog(QWidget *window)
{
    for (WDialog *dialog : window->findChildren<WDialog *>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

QPushButton *Button(WDialog *dialog, const QString &text)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

ImportPlan Plan()
{
    ImportPlan plan;
    plan.folder = QStringLiteral("/home/u/Lectures");
    plan.name = QStringLiteral("Lectures");
    plan.videos = 12;
    plan.audios = 3;
    plan.sections = 4;
    return plan;
}
} // namespace

class TestSImport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(english.load(":/qm/English"));
        QCoreApplication::installTranslator(&english);
    }

    void leftTime_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown") << -1 << QString();
        QTest::newRow("seconds") << 7 << "0:07";
        QTest::newRow("minutes") << 605 << "10:05";
        QTest::newRow("hours") << 3 * 3600 + 62 << "3:01:02";
    }
    void leftTime()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(SImport::Left(seconds), text);
    }

    // Yes to the question asks for the import of the plan shown; the bars
    // follow the progress; Cancel asks once and ignores later progress.
    void askImportProgressCancel()
    {
        QWidget window;
        window.resize(900, 600);
        SImport page;
        page.setParent(&window);
        window.show();
        page.show();
        QSignalSpy wanted(&page, &SImport::ImportRequested);
        QSignalSpy cancelled(&page, &SImport::CancelRequested);
        QSignalSpy done(&page, &SImport::Done);

        page.Scanning(4, QStringLiteral("/home/u/Lectures"));
        page.Plan(3, Plan());  // an older scan: no question
        QVERIFY(!OpenDialog(&window));
        page.Plan(4, Plan());
        WDialog *question = OpenDialog(&window);
        QVERIFY(question);
        QVERIFY(question->findChild<QLabel *>() != nullptr);
        QPushButton *yes = Button(question, QStringLiteral("Import as a course"));
        QVERIFY(yes);
        QVERIFY(Button(question, QStringLiteral("Cancel")));
        QTest::mouseClick(yes, Qt::LeftButton);
        QCOMPARE(wanted.count(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!OpenDialog(&window));
        QCOMPARE(wanted[0][0].value<ImportPlan>().folder, QStringLiteral("/home/u/Lectures"));
        QVERIFY(done.isEmpty());

        page.Importing(5);
        QVERIFY(page.Running());
        ImportProgress progress;
        progress.file = 2;
        progress.files = 15;
        progress.name = QStringLiteral("Limits");
        progress.fileFraction = 0.5;
        progress.overall = 0.2;
        progress.secondsLeft = 95;
        page.Progress(4, progress);  // the scan's run: dropped
        QCOMPARE(page.findChild<QProgressBar *>("overallBar")->value(), 0);
        page.Progress(5, progress);
        QCOMPARE(page.findChild<QProgressBar *>("fileBar")->value(), 500);
        QCOMPARE(page.findChild<QProgressBar *>("overallBar")->value(), 200);
        const QString overall = page.findChild<QLabel *>("overall")->text();
        QVERIFY2(overall.contains("20%") && overall.contains("1:35"), qPrintable(overall));
        QVERIFY(page.findChild<QLabel *>("state")->text().contains("Limits"));

        auto *cancel = page.findChild<QPushButton *>("cancel");
        QVERIFY(cancel->isVisible());
        // The page's scroller takes presses as drags; a real click is
        // checked on the running window.
        cancel->click();
        cancel->click();
        QCOMPARE(cancelled.count(), 1);
        progress.overall = 0.3;
        page.Progress(5, progress);
        QCOMPARE(page.findChild<QProgressBar *>("overallBar")->value(), 200);

        ImportOutcome outcome;
        outcome.cancelled = true;
        page.Finish(5, outcome);
        QVERIFY(!page.Running());
        QCOMPARE(done.count(), 1);
        QVERIFY(!OpenDialog(&window));  // a cancel says nothing
    }

    // The end names the files left out (at most a screenful) and hands the
    // course over; a scan that found nothing says why and asks nothing.
    void finishAndRefusal()
    {
        QWidget window;
        window.resize(900, 600);
        SImport page;
        page.setParent(&window);
        window.show();
        QSignalSpy imported(&page, &SImport::Imported);
        QSignalSpy done(&page, &SImport::Done);

        page.Importing(7);
        ImportOutcome outcome;
        outcome.ok = true;
        outcome.lid = QByteArray(12, 'a');
        outcome.cid = QByteArray(12, 'b');
        for (int i = 0; i < 10; ++i)
            outcome.failures << QStringLiteral("bad%1.mp4: no audio or video stream").arg(i);
        page.Finish(6, outcome);  // not the import shown
        QVERIFY(imported.isEmpty());
        page.Finish(7, outcome);
        QCOMPARE(imported.count(), 1);
        QCOMPARE(imported[0][1].toByteArray(), QByteArray(12, 'b'));
        WDialog *report = OpenDialog(&window);
        QVERIFY(report);
        const QString text = qobject_cast<QLabel *>(report->Body())->text();
        QVERIFY2(text.contains("bad0.mp4: no audio or video stream") && text.contains("bad7.mp4"), qPrintable(text));
        QVERIFY(!text.contains("bad8.mp4"));
        QTest::mouseClick(Button(report, QStringLiteral("OK")), Qt::LeftButton);

        page.Scanning(8, QStringLiteral("/tmp/empty"));
        ImportPlan nothing;
        nothing.error = QStringLiteral("The folder /tmp/empty holds no video or audio file.");
        page.Plan(8, nothing);
        WDialog *refusal = OpenDialog(&window);
        QVERIFY(refusal);
        QVERIFY(!Button(refusal, QStringLiteral("Import as a course")));
        QCOMPARE(done.count(), 2);
    }

private:
    QTranslator english;
};

QTEST_MAIN(TestSImport)
#include "tst_simport.moc"
