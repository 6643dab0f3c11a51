#pragma once

#include "base/CourseItem.h"
#include "exams/ExamRules.h"

#include <QByteArray>
#include <QDir>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QVector>
#include <QScrollArea>

#include <functional>

class BLoad;
class ExamBeat;
class ExamClock;
class QLabel;
class QNetworkAccessManager;
class WQuestion;

// The exam screen: a white scrolling page in the player screen in place of
// the video, laid out the way the interface language reads. It shows an exam (a course item's value:
// its rules, questions and whether it was passed) with its head, starts
// attempts (after the online check for an online exam not yet passed),
// runs the attempt timer, grades, shows the result with the correct
// options in green after a pass, keeps the retake wait, stores the retake
// reference time and the passed list, and hands the result record out.
//
// What it needs from the window comes in through SetCourse and SetService;
// what goes out leaves through its signals. The clock is replaceable so
// that tests step time instead of sleeping. GUI thread only.
class MExam : public QScrollArea
{
    Q_OBJECT
public:
    explicit MExam(QWidget *parent = nullptr);

    // The open course: its issuing identifier (the online check and the
    // user record) and its image folder (question pictures). Clears the
    // screen of the previous course's exam.
    void SetCourse(const QByteArray &lid, const QDir &imageFolder);
    // Where the online check is posted: the shared network access manager
    // and the course-service address (API).
    void SetService(QNetworkAccessManager *network, const QString &address);
    // The strips at the top and the bottom that the player screen's title
    // bar and floating buttons cover (the time label stands in the bottom
    // one too): the page scrolls between them, never under them.
    void SetClearance(int top, int bottom);

    // Shows an exam, building the screen unless it is the exam shown
    // already (the same id); that one only has its choices cleared.
    void Show(const CourseItem &exam);
    // An attempt is running.
    bool Active() const;
    // Win::ExamActive: while an attempt runs, tells the user ("Exam
    // Active.") in a modal dialog and answers true.
    bool Guard();

    // "Start Exam": begins at once, or after the online check.
    void StartRequest();
    // The online check of the shown exam: done gets the network error (0 =
    // none) and the "x-wait" seconds.
    void Check(const std::function<void(int error, int wait)> &done);
    // Beginning and ending an attempt ("End Exam", or the time is over).
    void Begin();
    void End();

    // The exam shown (CourseItem() when none), as it stands now.
    const CourseItem &Shown() const { return exam; }
    // Where time comes from; tests make it manual.
    ExamClock *Clock() const { return clock; }
    // The shown exam's questions built so far, in order: the first
    // kBatch with the page, the others a batch at a time as the list
    // comes into view during an attempt (LazyRows). Questions not built
    // yet were not answered.
    const QList<WQuestion *> &Questions() const { return questions; }
    // Questions of the shown exam, built or not.
    int QuestionCount() const { return asked.size(); }

    static constexpr int kBatch = 20;

signals:
    // The result record of an ended attempt (upload kind -2); never for an
    // exam of a local course, which also starts without the online check.
    void Report(const QByteArray &body);
    // The exam examId was passed for the first time: for a valid id the
    // user record holds it now, and the items it gates may open.
    void Passed(const QByteArray &examId);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void Build(const CourseItem &shown);
    // Empties the screen: the page goes, beats stop, a pending check is dropped.
    void Drop();
    QLabel *Note(const QString &text, const QString &name);
    // The time left on the clock label, and in words for assistive technology.
    void ShowTime();
    void Tick();
    void Retake(int seconds);
    void RetakeTick();
    void Ready();
    // The retake reference time (metas key 0), or -1 when none is stored.
    qint64 Reference() const;
    void SetReference(qint64 seconds);
    void StorePassed();
    // Builds up to kBatch more questions; false when all are built.
    bool MoreQuestions();

    CourseItem exam;    // the exam shown; its passed flag follows this screen's attempts
    ExamClock *clock;
    QWidget *bands[2] = {nullptr, nullptr};  // dark, above and below the page (SetClearance)
    QPair<int, int> clearance{0, 0};         // px above and below the page
    QLabel *timeLabel;  // object name "timer", over the page at (18, height - 48)
    QDir folder;        // the course's image folder
    QByteArray lid;
    QList<WQuestion *> questions;   // built, in order: the first questions.size() of asked
    QVector<QJsonObject> asked;     // the shown exam's question objects, in order
    QWidget *content = nullptr;      // the page; rebuilt for every other exam
    QLabel *featureLabel = nullptr;  // object name "feature": the head's rules line, null when none applies
    QWidget *container = nullptr;    // object name "questions"
    BLoad *endButton = nullptr;      // object name "end"
    BLoad *startButton = nullptr;    // object name "start"
    // The notes under the buttons, in page order; the page's style sheet
    // colours them by object name: "error" but the result's "result".
    QLabel *errorLabel = nullptr;     // the check could not reach the service
    QLabel *timeOverLabel = nullptr;
    QLabel *resultLabel = nullptr;
    QLabel *retakeLabel = nullptr;
    ExamBeat *attemptTimer = nullptr;
    ExamBeat *retakeTimer = nullptr;
    bool active = false;
    int remaining = 0;        // s of the attempt still to show
    int retakeRemaining = 0;  // s of the retake wait still to show
    QNetworkAccessManager *network = nullptr;
    QString address;
    quint64 checks = 0;  // numbers the online checks; a stale answer is dropped
};
