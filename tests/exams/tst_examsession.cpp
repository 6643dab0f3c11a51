// The exam screen in the main window against the test course service over
// the test proxy: the online check on every Start of an online exam not yet
// passed (and never otherwise), x-wait writing the retake reference time, a
// refused check, results reaching the service through the upload queue,
// the guard on close, another item and the back button, error 5 with
// "Go to Exam", and the gate lifted once its exam is passed.
#include "session/SessionFixture.h"
#include "library/CourseOpening.h"
#include "player/Session.h"

#include "player/MError.h"
#include "widgets/WDialog.h"
#include "exams/BLoad.h"
#include "exams/ExamClock.h"
#include "exams/MExam.h"
#include "exams/WQuestion.h"
#include "library/MText.h"
#include "widgets/BButton.h"
#include "base/UserRecord.h"
#include "widgets/WPane.h"
#include "widgets/WLoad.h"
#include "player/WMain.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>

using namespace SessionTest;

namespace {

const QByteArray kIntro = QByteArray::fromHex("0000000000000000000000a0");
const QByteArray kOnline = QByteArray::fromHex("eeeeeeeeeeeeeeeeeeeeee02");
const QByteArray kWaiting = QByteArray::fromHex("eeeeeeeeeeeeeeeeeeeeee03");
const QByteArray kGate = QByteArray::fromHex("eeeeeeeeeeeeeeeeeeeeee01");
const QByteArray kGated = QByteArray::fromHex("0000000000000000000000a1");
constexpr qint64 kStart = 1700000000;  // the stepped clock's first second

QJsonObject Page(const QByteArray &id, const QString &name)
{
    return QJsonObject{{"type", "txt"}, {"stat", 1}, {"_id", QString(id.toHex())}, {"name", name}, {"text", "<p>x</p>"}};
}

QJsonObject Exam(const QByteArray &id, const QString &name, const QJsonObject &rules)
{
    QJsonArray items;
    for (int i = 1; i <= 2; ++i)
        items.append(QJsonObject{{"_id", QString(id.toHex()).left(22) + QString("b%1").arg(i)},
                                 {"desc", QString("Q%1").arg(i)},
                                 {"opts", QJsonArray{"right", "wrong"}}});
    return QJsonObject{{"type", "exm"}, {"stat", 1},     {"_id", QString(id.toHex())},
                       {"name", name},  {"exam", rules}, {"items", items}};
}

QJsonArray Descriptor()
{
    return QJsonArray{QJsonObject{{"type", "seg"}, {"stat", 1}, {"name", "Seg"}},
                      Page(kIntro, "Intro"),
                      Exam(kOnline, "Online", {{"mark", 100}, {"online", 1}}),
                      Exam(kWaiting, "Waiting", {{"mark", 100}, {"online", 1}, {"wait", 30}}),
                      Exam(kGate, "Gate", {{"mark", 50}, {"preq", 1}}),
                      Page(kGated, "Gated")};
}

} // namespace

class TestExamSession : public QObject
{
    Q_OBJECT
    Fixture f;

    MExam *Screen() const { return f.win->findChild<MExam *>(); }

    void Click(BLoad *button)
    {
        QVERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void Answer(int correct)
    {
        for (int i = 0; i < Screen()->questions.size(); ++i)
            Screen()->questions[i]->group->button(i < correct ? 0 : 1)->click();
    }

    QList<WDialog *> Dialogs() const
    {
        QList<WDialog *> open;
        for (WDialog *dialog : f.win->findChildren<WDialog *>())
            if (dialog->isVisible())
                open << dialog;
        return open;
    }

    void CloseDialogs()
    {
        for (WDialog *dialog : Dialogs())
            dialog->reject();
    }

    // The dialog's visible text holds key.
    static bool Said(WDialog *dialog, const QString &key)
    {
        for (QLabel *label : dialog->findChildren<QLabel *>())
            if (label->isVisible() && label->text().contains(key))
                return true;
        return false;
    }

    // Every request still on its way has been answered.
    void Settle()
    {
        QTest::qWait(200);
        QTRY_COMPARE(f.server->inFlight, 0);
    }

    qint64 Reference(const QByteArray &id)
    {
        QSqlQuery query;
        query.prepare("SELECT num FROM metas WHERE id=? AND key=0");
        query.addBindValue(id);
        if (!query.exec() || !query.next())
            return -1;
        return query.value(0).toLongLong();
    }

private slots:
    void initTestCase() { QVERIFY(f.Serve()); }
    void cleanupTestCase() { f.Unserve(); }

    void init()
    {
        QVERIFY(f.Library(Descriptor()));
        QVERIFY(f.Open());
        Screen()->clock->SetManual(kStart);
    }

    void cleanup()
    {
        CloseDialogs();
        f.Clear();
        f.service->examWait = 0;
        f.service->examCheckFault = {};
        f.service->examChecks.clear();
    }

    void onlineCheckOnEveryStartUntilPassed()
    {
        f.win->Start(f.Item(kOnline));
        QVERIFY(Screen()->isVisible());
        QVERIFY(Screen()->startButton->isVisible());
        QCOMPARE(f.service->examChecks.size(), 0);  // showing checks nothing

        // Checking, then Running.
        Click(Screen()->startButton);
        QVERIFY(Screen()->startButton->busy);
        QVERIFY(Screen()->startButton->load->isVisible());
        QTRY_VERIFY(Screen()->Active());
        QVERIFY(!Screen()->startButton->busy);
        QCOMPARE(f.service->examChecks.size(), 1);
        QCOMPARE(f.service->examChecks[0].lid, kLid);
        QCOMPARE(f.service->examChecks[0].exam, kOnline);

        // An online failure is reported; the next Start checks again.
        Answer(1);
        Click(Screen()->endButton);
        QTRY_COMPARE(f.service->uploads.size(), 1);
        const QByteArray failed = f.service->uploads[0];
        QCOMPARE(quint8(failed[0]), TestCourseService::kExamResult);
        QCOMPARE(failed.mid(2, 12), kLid);
        QCOMPARE(failed.mid(14, 12), kCid);
        QCOMPARE(failed.mid(26).toHex(), (kOnline + QByteArray(1, 1) + QByteArray::fromHex(kOnline.toHex().left(22) + "b1") +
                                          QByteArray(1, 0) + QByteArray::fromHex(kOnline.toHex().left(22) + "b2") +
                                          QByteArray(1, 1))
                                             .toHex());
        QVERIFY(!f.Item<WExam>(kOnline)->passed);
        Click(Screen()->startButton);
        QTRY_VERIFY(Screen()->Active());
        QCOMPARE(f.service->examChecks.size(), 2);

        // A pass is reported and stored; from then on nothing is checked.
        Answer(2);
        Click(Screen()->endButton);
        QTRY_COMPARE(f.service->uploads.size(), 2);
        QVERIFY(f.Item<WExam>(kOnline)->passed);
        QCOMPARE(UserRecord::Load(kLid).value("exams").toArray(), QJsonArray{QString(kOnline.toHex())});
        f.win->Start(f.Item(kWaiting));
        f.win->Start(f.Item(kOnline));  // rebuilt, with the passed part in the head
        Click(Screen()->startButton);
        QVERIFY(Screen()->Active());
        Click(Screen()->endButton);
        Settle();
        QCOMPARE(f.service->examChecks.size(), 2);
        QCOMPARE(f.service->uploads.size(), 2);  // a passed exam is never reported again
    }

    void offlineExamNeverChecks()
    {
        f.win->Start(f.Item(kGate));
        Click(Screen()->startButton);
        QVERIFY(Screen()->Active());  // at once, without the service
        Click(Screen()->endButton);   // nothing answered: failed
        Settle();
        QCOMPARE(f.service->examChecks.size(), 0);
        QVERIFY(f.service->uploads.isEmpty());  // an offline failure is not reported
        for (const TestRequest &request : f.server->log)
            QVERIFY(request.body.isEmpty() || quint8(request.body[0]) != TestCourseService::kExamCheck);
        QCOMPARE(Fixture::Rows("SELECT * FROM uploads"), 0);
    }

    void xWaitWritesTheReferenceTime()
    {
        f.service->examWait = 3725;
        f.win->Start(f.Item(kWaiting));
        Click(Screen()->startButton);
        QTRY_VERIFY(Screen()->retakeLabel->isVisible());
        QVERIFY(!Screen()->Active());
        QVERIFY(!Screen()->startButton->isVisible());
        QVERIFY(Screen()->retakeLabel->text().endsWith(": 1:2:5"));
        // Exactly x-wait seconds remain once the exam's own wait is added.
        QCOMPARE(Reference(kWaiting), kStart + 3725 - 30 * 60);

        // Shown again later, the rest of the wait is read back.
        Screen()->clock->Step(725);
        f.win->Start(f.Item(kOnline));
        f.win->Start(f.Item(kWaiting));
        QVERIFY(Screen()->retakeLabel->isVisible());
        QVERIFY(Screen()->retakeLabel->text().endsWith(": 50:0"));
        QCOMPARE(f.service->examChecks.size(), 1);
    }

    void refusedCheckShowsTheConnectionError()
    {
        f.service->examCheckFault.drop = true;
        f.win->Start(f.Item(kOnline));
        Click(Screen()->startButton);
        QTRY_VERIFY(Screen()->errorLabel->isVisible());
        QVERIFY(Screen()->startButton->isVisible());
        QVERIFY(!Screen()->startButton->busy);
        QVERIFY(!Screen()->Active());
        f.service->examCheckFault = {};
        Click(Screen()->startButton);
        QVERIFY(!Screen()->errorLabel->isVisible());
        QTRY_VERIFY(Screen()->Active());
    }

    void leavingWhileCheckingDropsTheAnswer()
    {
        f.service->examCheckFault.delay = 300;
        f.win->Start(f.Item(kOnline));
        Click(Screen()->startButton);
        f.win->Start(f.Item(kIntro));
        Settle();
        QVERIFY(!Screen()->Active());
        QCOMPARE(f.win->Playback()->Content(), f.Item(kIntro));
        f.win->Start(f.Item(kOnline));
        QVERIFY(Screen()->startButton->isVisible());
        QVERIFY(!Screen()->startButton->busy);
    }

    void guardOnCloseOtherItemAndBack()
    {
        WContent *gate = f.Item(kGate);
        f.win->Start(gate);
        Click(Screen()->startButton);
        QVERIFY(Screen()->Active());

        // Another item.
        f.win->Start(f.Item(kIntro));
        QTRY_COMPARE(Dialogs().size(), 1);
        QVERIFY(Said(Dialogs()[0], "Exam Active."));
        QCOMPARE(f.win->Playback()->Content(), gate);
        QVERIFY(Screen()->isVisible());
        CloseDialogs();

        // Closing the program.
        f.win->close();
        QTRY_COMPARE(Dialogs().size(), 1);
        QVERIFY(f.win->isVisible());
        CloseDialogs();

        // Leaving the course.
        f.win->Side()->course->BackButton()->click();
        QTRY_COMPARE(Dialogs().size(), 1);
        QVERIFY(f.win->Opening()->IsOpen());
        QVERIFY(f.win->Side()->course->isVisible());
        QVERIFY(Screen()->Active());
        CloseDialogs();

        // Over: the other item opens.
        Click(Screen()->endButton);
        f.win->Start(f.Item(kIntro));
        QCOMPARE(f.win->Playback()->Content(), f.Item(kIntro));
        QVERIFY(Dialogs().isEmpty());
    }

    void goToExamThenTheGateLifts()
    {
        // Error 5 names the prerequisite; its button opens the exam.
        f.win->Start(f.Item(kGated));
        MError *error = f.win->Screen()->ErrorLayer();
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->Text(), QString("App Exam."));
        auto *exam = error->findChild<QPushButton *>("examButton");
        QVERIFY(exam->isVisible());
        exam->click();
        QCOMPARE(f.win->Playback()->Content(), f.Item(kGate));
        QVERIFY(Screen()->isVisible());
        QVERIFY(!error->isVisible());
        QCOMPARE(Screen()->exam.data(), f.Item<WExam>(kGate));

        // Passed: reported, stored, and the gated page opens.
        Click(Screen()->startButton);
        Answer(1);
        Click(Screen()->endButton);
        QVERIFY(f.Item<WExam>(kGate)->passed);
        QTRY_COMPARE(f.service->uploads.size(), 1);
        QCOMPARE(f.service->uploads[0].mid(26, 12), kGate);
        f.win->Start(f.Item(kGated));
        QCOMPARE(f.win->Playback()->Content(), f.Item(kGated));
        QVERIFY(f.win->findChild<MText *>()->isVisible());

        // The course opened again reads the pass from the user record.
        f.win->Side()->course->BackButton()->click();
        QTRY_VERIFY(!f.win->Opening()->IsOpen());
        f.win->Course(kLid, kCid);
        QTRY_VERIFY(f.win->Side()->course->isVisible() && f.win->Side()->isEnabled());
        QVERIFY(f.Item<WExam>(kGate)->passed);
        f.win->Start(f.Item(kGated));
        QCOMPARE(f.win->Playback()->Content(), f.Item(kGated));
    }
};

QTEST_MAIN(TestExamSession)
#include "tst_examsession.moc"
