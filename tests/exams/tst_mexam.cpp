// The exam screen on its own, with a stepped clock and no window, shown
// course items' values: the Ready state and its head, grading on the screen
// with the green answers and the Passed signal, the one-minute
// attempt's label sequence and end, the retake countdown and its reference
// time, reopening the shown exam, passed exams, exams without questions or
// with odd ids, options beyond the fourth, question pictures and the guard;
// its texts in the interface's language (Farsi unless a test says) and its
// direction: the interface's for the screen, their own for the exam's texts.
#include "support/GapProbe.h"
#include "support/TestData.h"
#include "support/TestDb.h"

#include "app/Main.h"

#include "widgets/WDialog.h"
#include "exams/BLoad.h"
#include "exams/ExamClock.h"
#include "exams/MExam.h"
#include "exams/WQuestion.h"
#include "widgets/LImage.h"
#include "base/CourseItem.h"
#include "base/UserRecord.h"
#include "widgets/WLoad.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QImage>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTranslator>
#include <QtTest>

namespace {

const QByteArray kLid = QByteArray::fromHex("00112233445566778899aabb");
const QString kExamId = "eeeeeeeeeeeeeeeeeeeeee01";
const QString kOtherId = "eeeeeeeeeeeeeeeeeeeeee02";
constexpr qint64 kStart = 1700000000;  // the stepped clock's first second

QString QuestionId(int i)
{
    return QString("%1").arg(0xb00 + i, 24, 16, QChar('0'));
}

QJsonArray Questions(int count)
{
    QJsonArray items;
    for (int i = 1; i <= count; ++i)
        items.append(QJsonObject{{"_id", QuestionId(i)},
                                 {"desc", QString("Question %1?").arg(i)},
                                 {"opts", QJsonArray{"right", "wrong a", "wrong b", "wrong c"}}});
    return items;
}

QJsonObject Entry(const QString &id, const QJsonObject &rules, const QJsonArray &items)
{
    return QJsonObject{{"type", "exm"}, {"stat", 1}, {"_id", id}, {"name", "Quiz"}, {"exam", rules}, {"items", items}};
}

// The screen's parts, by the object names the page's style sheet uses.
BLoad *Button(MExam *screen, const char *name)
{
    return screen->findChild<BLoad *>(name);
}

QLabel *Label(MExam *screen, const char *name)
{
    return screen->findChild<QLabel *>(name);
}

// The three notes named "error", in page order: the connection error, the
// time-over note and the retake countdown.
QLabel *Note(MExam *screen, int index)
{
    return screen->findChildren<QLabel *>("error").value(index);
}

QButtonGroup *Group(WQuestion *question)
{
    return question->findChild<QButtonGroup *>();
}

QString Plain(QLabel *label)
{
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

} // namespace

class TestMExam : public QObject
{
    Q_OBJECT
    TestData *data = nullptr;
    QTemporaryDir pictures;
    QPointer<MExam> screen;
    QTranslator catalogue;  // the interface's language

    CourseItem Make(const QJsonObject &rules, const QJsonArray &items, const QString &id = kExamId,
                    const QJsonArray &passed = {}, bool local = false)
    {
        return CourseItem::Parse(Entry(id, rules, items), kLid, QByteArray(12, 'c'), QDir(pictures.path()), passed, local);
    }

    BLoad *Start() const { return Button(screen, "start"); }
    BLoad *End() const { return Button(screen, "end"); }
    QWidget *Container() const { return screen->findChild<QWidget *>("questions"); }
    QLabel *TimeLabel() const { return Label(screen, "timer"); }
    QLabel *Result() const { return Label(screen, "result"); }
    QLabel *TimeOver() const { return Note(screen, 1); }
    QLabel *Retake() const { return Note(screen, 2); }
    const QList<WQuestion *> &Asked() const { return screen->Questions(); }

    static void Click(BLoad *button)
    {
        QVERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Chooses option pattern[i] of question i (-1 leaves it unanswered).
    void Answer(const QVector<int> &pattern)
    {
        for (int i = 0; i < pattern.size(); ++i)
            if (pattern[i] >= 0)
                Group(Asked()[i])->button(pattern[i])->click();
    }

    // k correct answers of n, the rest wrong.
    void AnswerCorrectly(int k, int n)
    {
        QVector<int> pattern;
        for (int i = 0; i < n; ++i)
            pattern << (i < k ? 0 : 1 + i % 3);
        Answer(pattern);
    }

    qint64 Reference(const QString &id = kExamId)
    {
        QSqlQuery query;
        query.prepare("SELECT num FROM metas WHERE id=? AND key=0");
        query.addBindValue(QByteArray::fromHex(id.toLatin1()));
        if (!query.exec() || !query.next())
            return -1;
        return query.value(0).toLongLong();
    }

    QList<WDialog *> Dialogs() const
    {
        QList<WDialog *> open;
        for (WDialog *dialog : screen->window()->findChildren<WDialog *>())
            if (dialog->isVisible())
                open << dialog;
        return open;
    }

    // The dialog's visible text holds key.
    static bool Said(WDialog *dialog, const QString &key)
    {
        for (QLabel *label : dialog->findChildren<QLabel *>())
            if (label->isVisible() && label->text().contains(key))
                return true;
        return false;
    }

private slots:
    void init()
    {
        data = new TestData;
        QVERIFY(TestDb::Start());
        QVERIFY(Main::InstallCatalogue(catalogue, "Farsi"));
        screen = new MExam();
        screen->resize(800, 600);
        screen->Clock()->SetManual(kStart);
        screen->SetCourse(kLid, QDir(pictures.path()));
    }

    void cleanup()
    {
        delete screen;
        QCoreApplication::removeTranslator(&catalogue);
        TestDb::Stop();
        delete data;
    }

    void readyShowsTheHeadAndStart()
    {
        const CourseItem exam = Make({{"time", 5}, {"mark", 60}, {"wait", 90}, {"preq", 1}}, Questions(3));
        screen->Show(exam);
        QVERIFY(screen->isVisible());
        QCOMPARE(screen->layoutDirection(), Qt::RightToLeft);
        QVERIFY(Start()->isVisible());
        QVERIFY(!End()->isVisible());
        QVERIFY(!Container()->isVisible());
        QVERIFY(!TimeLabel()->isVisible());
        QVERIFY(!Retake()->isVisible());
        QCOMPARE(Asked().size(), 3);
        const QString features = Plain(Label(screen, "feature"));
        QVERIFY(features.contains(QChar(0xE001) + QString(" پیش نیاز مطالب بعدی")));
        QVERIFY(features.contains(" حداقل درصد صحیح: 60"));
        QVERIFY(features.contains(" مدت آزمون: 5 دقیقه"));
        QVERIFY(features.contains(" شرکت مجدد: 2 ساعت"));
        QVERIFY(!features.contains("گذرانده شده"));
        // The first question has no dotted line above it.
        QCOMPARE(Asked()[0]->objectName(), QString());
        QCOMPARE(Asked()[1]->objectName(), QString("question"));
        QCOMPARE(Start()->findChild<QLabel *>()->text(), QString("شروع آزمون"));
    }

    // An exam of 5,000 questions builds a batch with the page and more only
    // as the attempt's list is scrolled to; questions never built count as
    // unanswered, so grading and the record see the whole exam.
    void longExamBuildsWhatIsInView()
    {
        constexpr int kCount = 5000;
        const CourseItem exam = Make({{"mark", 50}, {"online", 1}}, Questions(kCount));
        GapProbe probe;
        screen->Show(exam);
        QCOMPARE(Asked().size(), MExam::kBatch);
        QCOMPARE(screen->QuestionCount(), kCount);
        QSignalSpy reports(screen, &MExam::Report);
        screen->Begin();
        QVERIFY(Container()->isVisible());
        for (int turn = 0; turn < 50; ++turn) {
            screen->verticalScrollBar()->setValue(screen->verticalScrollBar()->maximum());
            QTest::qWait(5);
        }
        const int built = Asked().size();
        QVERIFY2(built > MExam::kBatch && built < 1000, qPrintable(QString::number(built)));
        for (int i = 0; i < built; ++i)
            QCOMPARE(Asked()[i]->IdText(), QuestionId(i + 1));
        AnswerCorrectly(built, built);
        Click(End());
        QVERIFY(Plain(Result()).contains(QString("پاسخ صحیح به %1 از %2 سوال").arg(built).arg(kCount)));
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0][0].toByteArray().size(), 13 + 13 * built);  // the answered ones only
        qInfo("exam of %d questions: %d built; the window was frozen at most %lld ms", kCount, built, probe.Worst());
    }

    // With the interface in English the screen reads left to right in
    // English; the exam's own texts keep the direction they are written in.
    void englishInterface()
    {
        QCoreApplication::removeTranslator(&catalogue);
        QVERIFY(Main::InstallCatalogue(catalogue, "English"));
        delete screen;
        screen = new MExam();
        screen->resize(800, 600);
        screen->Clock()->SetManual(kStart);
        screen->SetCourse(kLid, QDir(pictures.path()));
        QJsonArray items = Questions(1);
        items.append(QJsonObject{{"_id", QuestionId(2)},
                                 {"desc", QString::fromUtf8("<b>کدام</b> درست است؟")},
                                 {"opts", QJsonArray{QString::fromUtf8("درست"), "wrong", "12", "x"}}});
        const CourseItem exam = Make({{"mark", 100}, {"wait", 2}, {"time", 5}, {"preq", 1}}, items);
        screen->Show(exam);
        QCOMPARE(screen->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(Start()->findChild<QLabel *>()->text(), QString("Start exam"));
        const QString features = Plain(Label(screen, "feature"));
        for (const char *part : {"Needed for the next items", "Pass mark: 100%", "Duration: 5 min",
                              "Retake after: 2 min"})
            QVERIFY2(features.contains(part), qPrintable(features));

        // Each question and option label reads its own way; an option with
        // no letters (a number) reads the way its question does.
        Click(Start());
        auto direction = [](WQuestion *question, const QString &text) {
            for (QLabel *label : question->findChildren<QLabel *>())
                if (Plain(label).endsWith(text))
                    return label->layoutDirection();
            qFatal("no label %s", qPrintable(text));
        };
        QCOMPARE(direction(Asked()[0], "Question 1?"), Qt::LeftToRight);
        QCOMPARE(direction(Asked()[0], "right"), Qt::LeftToRight);
        QCOMPARE(direction(Asked()[1], QString::fromUtf8("درست است؟")), Qt::RightToLeft);
        QCOMPARE(direction(Asked()[1], QString::fromUtf8("درست")), Qt::RightToLeft);
        QCOMPARE(direction(Asked()[1], "wrong"), Qt::LeftToRight);
        QCOMPARE(direction(Asked()[1], "12"), Qt::RightToLeft);

        // Result and countdown in English, the countdown with two-digit seconds.
        Click(End());
        QCOMPARE(Plain(Result()), QString("› 0 of 2 questions answered correctly: the pass mark was not reached."));
        QCOMPARE(Plain(Retake()), QString("› You can take the exam again in 2:00"));
        screen->Clock()->Step(58);
        QCOMPARE(Plain(Retake()), QString("› You can take the exam again in 1:02"));
    }

    void noFeatureLineWhenNothingApplies()
    {
        screen->Show(Make({}, Questions(1)));
        QCOMPARE(Label(screen, "feature"), nullptr);
    }

    void gradingOnTheScreen_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("mark");
        QTest::addColumn<int>("correct");
        QTest::addColumn<bool>("passes");
        QTest::newRow("10 questions, mark 70, 7 correct pass") << 10 << 70 << 7 << true;
        QTest::newRow("10 questions, mark 70, 6 correct fail") << 10 << 70 << 6 << false;
        QTest::newRow("2 of 3 are 67 percent: mark 67 passes") << 3 << 67 << 2 << true;
        QTest::newRow("2 of 3 are 67 percent: mark 68 fails") << 3 << 68 << 2 << false;
        QTest::newRow("mark 0 passes with nothing correct") << 4 << 0 << 0 << true;
        QTest::newRow("no questions, mark 0, passes") << 0 << 0 << 0 << true;
        QTest::newRow("no questions, mark 1, fails") << 0 << 1 << 0 << false;
    }

    void gradingOnTheScreen()
    {
        QFETCH(int, count);
        QFETCH(int, mark);
        QFETCH(int, correct);
        QFETCH(bool, passes);
        const CourseItem exam = Make({{"mark", mark}}, Questions(count));
        QSignalSpy reports(screen, &MExam::Report);
        QSignalSpy passed(screen, &MExam::Passed);
        screen->Show(exam);
        Click(Start());
        QVERIFY(screen->Active());
        QVERIFY(Container()->isVisible());
        QVERIFY(End()->isVisible());
        QVERIFY(!TimeLabel()->isVisible());  // no time limit
        AnswerCorrectly(correct, count);
        Click(End());

        QVERIFY(!screen->Active());
        QVERIFY(Result()->isVisible());
        QVERIFY(!End()->isVisible());
        const QString result = Plain(Result());
        QVERIFY2(result.contains(QString("پاسخ صحیح به %1 از %2 سوال").arg(correct).arg(count)), qPrintable(result));
        QCOMPARE(screen->Shown().passed, passes);
        if (passes) {
            QVERIFY(result.contains("کسب شد"));
            QVERIFY(Result()->text().contains("#098"));
            // The correct options in green, the user's choices kept.
            QVERIFY(Container()->isVisible());
            QCOMPARE(Container()->styleSheet(), QString("#answer {color: #098}"));
            for (int i = 0; i < count; ++i)
                QCOMPARE(Asked()[i]->Chosen(), i < correct ? 0 : 1 + i % 3);
            QVERIFY(!Start()->isVisible());
            QCOMPARE(passed.size(), 1);
            QCOMPARE(passed[0][0].toByteArray(), exam.id);
            QCOMPARE(reports.size(), 1);  // an offline pass is reported
            QCOMPARE(UserRecord::Load(kLid).value("exams").toArray(), QJsonArray{kExamId});
        } else {
            QVERIFY(result.contains("کسب نشد"));
            QVERIFY(Result()->text().contains("#B05"));
            QVERIFY(!Container()->isVisible());
            QVERIFY(Start()->isVisible());  // no wait: again at once
            QCOMPARE(passed.size(), 0);
            QCOMPARE(reports.size(), 0);  // an offline failure is not reported
            QVERIFY(UserRecord::Load(kLid).isEmpty());
        }
    }

    void passedNamesTheExamOnce()
    {
        // The screen writes nothing into the course: a first pass is a
        // signal with the exam's id, a failure none.
        const CourseItem first = Make({{"mark", 100}}, Questions(1));
        const CourseItem second = Make({{"mark", 100}}, Questions(1), kOtherId);
        QSignalSpy passed(screen, &MExam::Passed);
        screen->Show(first);
        Click(Start());
        Click(End());  // unanswered: failed
        QCOMPARE(passed.size(), 0);
        QVERIFY(!screen->Shown().passed);
        Click(Start());
        AnswerCorrectly(1, 1);
        Click(End());
        QCOMPARE(passed.size(), 1);
        QCOMPARE(passed[0][0].toByteArray(), QByteArray::fromHex(kExamId.toLatin1()));
        QVERIFY(screen->Shown().passed);
        QVERIFY(!first.passed);  // the value handed in is the caller's

        screen->Show(second);
        Click(Start());
        AnswerCorrectly(1, 1);
        Click(End());
        QCOMPARE(passed.size(), 2);
        QCOMPARE(passed[1][0].toByteArray(), QByteArray::fromHex(kOtherId.toLatin1()));
    }

    void recordLeavesUnansweredOut()
    {
        const CourseItem exam = Make({{"mark", 0}}, Questions(4));
        QSignalSpy reports(screen, &MExam::Report);
        screen->Show(exam);
        Click(Start());
        Answer({0, -1, 2, -1});
        Click(End());
        QCOMPARE(reports.size(), 1);
        const QByteArray expected = QByteArray::fromHex(kExamId.toLatin1()) + QByteArray(1, 1) +
                                    QByteArray::fromHex(QuestionId(1).toLatin1()) + QByteArray(1, 0) +
                                    QByteArray::fromHex(QuestionId(3).toLatin1()) + QByteArray(1, 2);
        QCOMPARE(reports[0][0].toByteArray().toHex(), expected.toHex());
    }

    void oneMinuteAttempt()
    {
        const CourseItem exam = Make({{"time", 1}, {"mark", 100}}, Questions(2));
        screen->Show(exam);
        Click(Start());
        QVERIFY(TimeLabel()->isVisible());
        QCOMPARE(TimeLabel()->pos(), QPoint(18, screen->height() - 48));
        QStringList shown{TimeLabel()->text()};
        int steps = 0;
        while (screen->Active() && steps < 100) {
            screen->Clock()->Step();
            ++steps;
            shown << TimeLabel()->text();
        }
        QStringList expected{"00:01:00", "00:01:00"};
        for (int s = 59; s >= 0; --s)
            expected << QString("00:00:%1").arg(s, 2, 10, QChar('0'));
        QCOMPARE(shown, expected);
        QCOMPARE(steps, 61);  // t x 60 + 1 seconds
        QVERIFY(!TimeLabel()->isVisible());
        QVERIFY(TimeOver()->isVisible());
        QVERIFY(Result()->isVisible());
        QVERIFY(!End()->isVisible());
        // Nothing more happens on later beats.
        screen->Clock()->Step(5);
        QVERIFY(TimeOver()->isVisible());
    }

    // Without a mouse: Enter on Start goes on to the option in the first
    // cell of the first question (never by its index, which would tell the
    // correct one), arrows choose within the question, and Enter on End
    // leaves the keyboard on the exam screen, not at the window's top.
    void keyboardTakesTheExamFromStartToEnd()
    {
        screen->Show(Make({{"time", 5}}, Questions(2)));
        screen->show();
        QApplication::setActiveWindow(screen);
        QVERIFY(QTest::qWaitForWindowActive(screen));
        Start()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(Start(), Qt::Key_Return);
        QTRY_VERIFY(End()->isVisible());
        auto *first = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        QVERIFY(first);
        QCOMPARE(first, Asked()[0]->FirstOption());
        QCOMPARE(first->parentWidget()->parentWidget(), Asked()[0]->findChild<QWidget *>("answers"));
        auto *grid = qobject_cast<QGridLayout *>(first->parentWidget()->parentWidget()->layout());
        int row = -1, column = -1, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(first->parentWidget()), &row, &column, &rows, &columns);
        QCOMPARE(QPoint(column, row), QPoint(0, 0));
        QTest::keyClick(first, Qt::Key_Space);
        QVERIFY(first->isChecked());
        QCOMPARE(Asked()[0]->Chosen(), Group(Asked()[0])->id(first));

        End()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(End(), Qt::Key_Return);
        QTRY_VERIFY(Result()->isVisible());
        QVERIFY(QApplication::focusWidget() == screen || QApplication::focusWidget() == Start());
    }

    void timeLabelFollowsResize()
    {
        screen->Show(Make({{"time", 1500}}, Questions(1)));
        Click(Start());
        QCOMPARE(TimeLabel()->text(), QString("25:00:00"));
        screen->resize(640, 400);
        QCOMPARE(TimeLabel()->pos(), QPoint(18, 400 - 48));
    }

    // Found by fuzzing: minutes beyond an int's seconds overflowed the
    // attempt's and the retake's counters. They are clamped to 68 years.
    void limitsBeyondTheCountersAreClamped()
    {
        const CourseItem exam = Make({{"time", 1e12}, {"mark", 100}, {"wait", 1e12}}, Questions(2));
        QCOMPARE(exam.exam.minutes, 35791394);
        QCOMPARE(exam.exam.wait, 35791394);
        screen->Show(exam);
        Click(Start());
        QCOMPARE(TimeLabel()->text(), QString("596523:14:00"));
        AnswerCorrectly(1, 2);
        Click(End());
        QCOMPARE(Plain(Retake()), QString("› شرکت مجدد در آزمون پس از: 596523:14:00"));
        QVERIFY(!Start()->isVisible());
    }

    void failedExamWaits90Minutes()
    {
        const CourseItem exam = Make({{"mark", 100}, {"wait", 90}}, Questions(2));
        screen->Show(exam);
        Click(Start());
        AnswerCorrectly(1, 2);
        Click(End());
        QVERIFY(!Start()->isVisible());
        QVERIFY(Retake()->isVisible());
        QCOMPARE(Plain(Retake()), QString("› شرکت مجدد در آزمون پس از: 1:30:00"));
        QCOMPARE(Reference(), kStart);

        screen->Clock()->Step(5398);
        QCOMPARE(Plain(Retake()), QString("› شرکت مجدد در آزمون پس از: 0:02"));
        QVERIFY(!Start()->isVisible());
        screen->Clock()->Step();
        // After the beat that showed 1: Ready again.
        QVERIFY(Start()->isVisible());
        QVERIFY(!Retake()->isVisible());
        QVERIFY(!Result()->isVisible());
        QVERIFY(!TimeOver()->isVisible());
    }

    void reopeningWithinTheWaitShowsTheRest()
    {
        const CourseItem exam = Make({{"mark", 100}, {"wait", 90}}, Questions(1));
        const CourseItem other = Make({}, Questions(1), kOtherId);
        screen->Show(exam);
        Click(Start());
        Click(End());  // unanswered: failed
        screen->Clock()->Step(600);
        screen->Show(other);
        screen->hide();
        screen->Show(exam);  // rebuilt from the stored reference time
        QVERIFY(Retake()->isVisible());
        QVERIFY(!Start()->isVisible());
        QCOMPARE(Plain(Retake()), QString("› شرکت مجدد در آزمون پس از: 1:20:00"));
        // Past the wait the exam is ready at once.
        screen->Clock()->Step(4800);
        screen->Show(other);
        screen->Show(exam);
        QVERIFY(Start()->isVisible());
        QVERIFY(!Retake()->isVisible());
    }

    void reopeningTheShownExamClearsChoicesOnly()
    {
        const CourseItem exam = Make({{"mark", 100}, {"wait", 5}}, Questions(3));
        screen->Show(exam);
        Click(Start());
        Answer({0, 1, 2});
        Click(End());
        const QString result = Result()->text();
        screen->Clock()->Step(10);
        const QString countdown = Retake()->text();
        QCOMPARE(Plain(Retake()), QString("› شرکت مجدد در آزمون پس از: 4:50"));
        screen->hide();
        screen->Show(exam);
        QVERIFY(screen->isVisible());
        for (WQuestion *question : Asked())
            QCOMPARE(question->Chosen(), -1);
        QVERIFY(Result()->isVisible());
        QCOMPARE(Result()->text(), result);
        QCOMPARE(Retake()->text(), countdown);
        screen->Clock()->Step();
        QCOMPARE(Plain(Retake()), QString("› شرکت مجدد در آزمون پس از: 4:49"));
        // Exclusivity is back: one choice per question.
        Group(Asked()[0])->button(1)->click();
        Group(Asked()[0])->button(2)->click();
        QCOMPARE(Asked()[0]->Chosen(), 2);
        QVERIFY(!Group(Asked()[0])->button(1)->isChecked());
    }

    void passedExamIsNeverReportedAgain()
    {
        const CourseItem exam = Make({{"mark", 50}, {"wait", 30}, {"online", 1}}, Questions(2), kExamId, QJsonArray{kExamId});
        QVERIFY(exam.passed);
        QSignalSpy reports(screen, &MExam::Report);
        QSignalSpy passed(screen, &MExam::Passed);
        screen->Show(exam);
        QVERIFY(Plain(Label(screen, "feature")).startsWith(QChar(0xE004) + QString(" گذرانده شده")));
        // A passed exam begins without the online check.
        Click(Start());
        QVERIFY(screen->Active());
        Click(End());  // failed, but passed before: no wait
        QVERIFY(Start()->isVisible());
        QCOMPARE(Reference(), qint64(-1));
        Click(Start());
        AnswerCorrectly(2, 2);
        Click(End());
        QCOMPARE(reports.size(), 0);
        QCOMPARE(passed.size(), 0);
        QVERIFY(UserRecord::Load(kLid).isEmpty());
        QVERIFY(screen->Shown().passed);
    }

    void localExamNeitherChecksNorReports()
    {
        // A course imported from a folder has no service: its online exam
        // begins without the check (this screen has no network, so a check
        // would fail), no result is reported, and a pass is kept here.
        const CourseItem exam = Make({{"mark", 50}, {"online", 1}}, Questions(2), kExamId, {}, true);
        QSignalSpy reports(screen, &MExam::Report);
        QSignalSpy passed(screen, &MExam::Passed);
        screen->Show(exam);
        Click(Start());
        QVERIFY(screen->Active());
        Click(End());  // failed
        Click(Start());
        AnswerCorrectly(2, 2);
        Click(End());
        QCOMPARE(reports.size(), 0);
        QCOMPARE(passed.size(), 1);
        QCOMPARE(UserRecord::Load(kLid).value("exams").toArray(), QJsonArray{kExamId});
    }

    void greenAnswersAreGoneDuringTheNextAttempt()
    {
        CourseItem exam = Make({{"mark", 50}}, Questions(2));
        const CourseItem other = Make({}, Questions(1), kOtherId);
        // The course page keeps the value: a pass marks it passed.
        connect(screen, &MExam::Passed, this, [&exam](const QByteArray &id) { exam.passed = exam.passed || id == exam.id; });
        screen->Show(exam);
        Click(Start());
        AnswerCorrectly(2, 2);
        Click(End());
        QVERIFY(exam.passed);
        QCOMPARE(Container()->styleSheet(), QString("#answer {color: #098}"));
        screen->Show(other);
        screen->Show(exam);  // rebuilt: passed in the head, Ready
        QVERIFY(Plain(Label(screen, "feature")).contains("گذرانده شده"));
        Click(Start());
        QCOMPARE(Container()->styleSheet(), QString());
    }

    void examIdNotHexIsGradedButNeverStored()
    {
        const CourseItem exam = Make({{"mark", 50}, {"wait", 10}, {"online", 0}}, Questions(2), "g0000000000000000000000x");
        QVERIFY(!exam.exam.validId);
        QSignalSpy reports(screen, &MExam::Report);
        screen->Show(exam);
        Click(Start());
        Click(End());  // failed: the wait runs on the screen only
        QVERIFY(Retake()->isVisible());
        QCOMPARE(TestDb::Count("SELECT * FROM metas"), 0);
        screen->Clock()->Step(600);
        Click(Start());
        AnswerCorrectly(2, 2);
        Click(End());
        QVERIFY(Plain(Result()).contains("کسب شد"));
        QVERIFY(screen->Shown().passed);
        QCOMPARE(reports.size(), 0);
        QCOMPARE(TestDb::Count("SELECT * FROM metas"), 0);
    }

    void optionsBeyondTheFourthAreNotShown()
    {
        QJsonArray items{QJsonObject{{"_id", QuestionId(1)},
                                     {"desc", "Five options"},
                                     {"opts", QJsonArray{"a", "b", "c", "d", "e"}}}};
        screen->Show(Make({}, items));
        WQuestion *question = Asked()[0];
        QCOMPARE(Group(question)->buttons().size(), 4);
        QCOMPARE(question->findChildren<QRadioButton *>().size(), 4);
        auto *grid = qobject_cast<QGridLayout *>(question->findChild<QWidget *>("answers")->layout());
        QCOMPARE(grid->count(), 4);
        // Each cell of the 2 x 2 grid holds one of the four first options;
        // option 0 carries the green name.
        QSet<int> options;
        for (int cell = 0; cell < 4; ++cell)
            options << Group(question)->id(grid->itemAtPosition(cell / 2, cell % 2)->widget()->findChild<QRadioButton *>());
        QCOMPARE(options, (QSet<int>{0, 1, 2, 3}));
        QCOMPARE(question->findChildren<QLabel *>("answer").size(), 1);
        QCOMPARE(Plain(question->findChild<QLabel *>("answer")), QString("a"));
    }

    void questionPictures()
    {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(pictures.filePath("shapes.png")));
        QJsonArray items{QJsonObject{{"_id", QuestionId(1)}, {"desc", "Look"}, {"img", "shapes.png"}, {"opts", QJsonArray{"a"}}},
                         QJsonObject{{"_id", QuestionId(2)}, {"desc", "Missing"}, {"img", "none.png"}, {"opts", QJsonArray{"a"}}},
                         QJsonObject{{"_id", QuestionId(3)}, {"desc", "Outside"}, {"img", "../x.png"}, {"opts", QJsonArray{"a"}}}};
        screen->Show(Make({}, items));
        // LImage has no meta-object of its own: found by name, then cast.
        auto *picture = dynamic_cast<LImage *>(Asked()[0]->findChild<QLabel *>("image"));
        QVERIFY(picture);
        QCOMPARE(picture->objectName(), QString("image"));
        QCOMPARE(picture->NaturalSize().width(), 200);
        QCOMPARE(picture->NaturalSize().height(), 100);
        // A picture that cannot be read is an empty area; the exam goes on.
        for (int i : {1, 2}) {
            auto *empty = dynamic_cast<LImage *>(Asked()[i]->findChild<QLabel *>("image"));
            QVERIFY(empty);
            QCOMPARE(empty->NaturalSize().width(), 0);
        }
    }

    void guardDuringAnAttempt()
    {
        QWidget window;
        screen->setParent(&window);
        window.resize(800, 600);
        window.show();
        screen->Show(Make({{"mark", 50}}, Questions(1)));
        QVERIFY(!screen->Guard());
        Click(Start());
        QVERIFY(screen->Guard());
        QTRY_COMPARE(Dialogs().size(), 1);
        QVERIFY(Said(Dialogs()[0], QString::fromUtf8("آزمون هنوز تمام نشده است.")));
        Dialogs()[0]->reject();
        Click(End());
        QVERIFY(!screen->Guard());
        screen->setParent(nullptr);
    }

    void aNewCourseEmptiesTheScreen()
    {
        const CourseItem exam = Make({{"time", 2}}, Questions(1));
        screen->Show(exam);
        Click(Start());
        QVERIFY(screen->Active());
        screen->SetCourse(kLid, QDir(pictures.path()));
        QVERIFY(!screen->Active());
        QVERIFY(!TimeLabel()->isVisible());
        QCOMPARE(screen->widget(), nullptr);
        screen->Clock()->Step(200);  // the old beats are stopped
        screen->Show(exam);
        QVERIFY(Start()->isVisible());
    }
};

QTEST_MAIN(TestMExam)
#include "tst_mexam.moc"
