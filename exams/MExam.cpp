#include "MExam.h"

#include "widgets/WDialog.h"
#include "exams/BLoad.h"
#include "exams/ExamClock.h"
#include "exams/WQuestion.h"
#include "widgets/LazyRows.h"
#include "base/ClockText.h"
#include "base/CourseStore.h"
#include "base/MetaKeys.h"
#include "base/Metas.h"
#include "base/TextDirection.h"
#include "base/UserRecord.h"
#include "playback/ReplyGuard.h"
#include "widgets/LAnnounce.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTextDocumentFragment>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QResizeEvent>
#include <QScroller>
#include <QScrollerProperties>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariant>

#include <limits>

namespace {
constexpr int kLabelX = 18;        // px from the left edge
constexpr int kLabelBottom = 48;   // px from the label's top to the bottom edge
constexpr int kLabelHeight = 34;   // px
constexpr int kMinute = 60;        // s
// The notes under the buttons start with this mark, in every language.
const QString kMark = QStringLiteral("› ");

const QString kStyle = QStringLiteral("QScrollArea {background: #FFF}QScrollBar::handle {background: #61D}");
const QString kTimerStyle = QStringLiteral(
    "background: rgba(0,0,0,0.4); color: #FFF; font-size: 15px; font-weight: bold; border-radius: 3px");
const QString kPageStyle = QStringLiteral(
    "QLabel {color: #333; font-size: 15px;}QRadioButton {color: #555; font-size: 13px;}"
    "QRadioButton::indicator::unchecked {border: 2px solid #767676}QRadioButton::indicator::checked {border: 2px solid "
    "#767676}QGroupBox {border: 0}BLoad {background: #409; border-radius: 5px}BLoad QLabel {color: #FFF; font-weight: "
    "bold}#question {border-top: 1px dotted #666}#image {border: 1px solid #999}#feature {color: #555; font-weight: "
    "bold; padding-top: 10px; font-size: 14px;}#result {font-size: 14px; font-weight: bold}#error {color: #B05; "
    "font-size: 14px; font-weight: bold}#head {background: #EEE; border-radius: 3px}");
const QString kGreen = QStringLiteral("#answer {color: #098}");
} // namespace

MExam::MExam(QWidget *parent) : QScrollArea(parent), clock(new ExamClock(this))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    // The screen reads the way the interface does; an exam's own texts
    // (title, questions, options) each read the way they are written.
    setLayoutDirection(TextDirection::Interface());
    setStyleSheet(kStyle);

    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    QScroller *scroller = QScroller::scroller(viewport());
    QScrollerProperties properties = scroller->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    scroller->setScrollerProperties(properties);

    timeLabel = new QLabel(QStringLiteral("00:00:00"), this);
    timeLabel->setObjectName(QStringLiteral("timer"));
    timeLabel->setStyleSheet(kTimerStyle);
    timeLabel->setFixedHeight(kLabelHeight);
    timeLabel->setContentsMargins(15, 0, 15, 0);
    timeLabel->setAccessibleName(tr("Time left"));
    timeLabel->hide();
    hide();
}

void MExam::SetCourse(const QByteArray &courseLid, const QDir &imageFolder)
{
    lid = courseLid;
    folder = imageFolder;
    // The shown exam belonged to the course before.
    Drop();
    exam = CourseItem();
}

void MExam::Drop()
{
    ++checks;
    active = false;
    timeLabel->hide();
    for (ExamBeat *beat : {attemptTimer, retakeTimer})
        if (beat)
            beat->Stop();
    if (content)
        takeWidget()->deleteLater();
    content = nullptr;
    featureLabel = nullptr;
    container = nullptr;
    endButton = startButton = nullptr;
    errorLabel = timeOverLabel = resultLabel = retakeLabel = nullptr;
    attemptTimer = retakeTimer = nullptr;
    questions.clear();
    asked.clear();
}

void MExam::SetClearance(int top, int bottom)
{
    // The bands above and below the page, under the title bar and the
    // floating buttons, are dark, so their white icons keep their contrast.
    for (int i = 0; i < 2; ++i) {
        if (!bands[i]) {
            bands[i] = new QWidget(this);
            bands[i]->setStyleSheet(QStringLiteral("background: #000"));
            bands[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
            bands[i]->lower();
        }
    }
    bands[0]->setGeometry(0, 0, width(), top);
    bands[1]->setGeometry(0, height() - bottom, width(), bottom);
    clearance = {top, bottom};
    setViewportMargins(0, top, 0, bottom);
}

void MExam::SetService(QNetworkAccessManager *manager, const QString &serviceAddress)
{
    network = manager;
    address = serviceAddress;
}

void MExam::Show(const CourseItem &shown)
{
    if (shown.kind != CourseItem::Kind::Exam)
        return;
    // 1. The exam shown: fresh choices, everything else as it was.
    if (!exam.IsNull() && shown.id == exam.id && content) {
        for (WQuestion *question : questions)
            question->Clear();
        show();
        return;
    }
    Build(shown);
}

QLabel *MExam::Note(const QString &text, const QString &name)
{
    auto *label = new QLabel(text, content);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->hide();
    return label;
}

void MExam::Build(const CourseItem &shown)
{
    // 2. A new page; the old one goes once control is back in the loop.
    Drop();
    exam = shown;
    // The screen is named by its exam for assistive technology.
    setAccessibleName(QTextDocumentFragment::fromHtml(shown.exam.title).toPlainText());
    content = new QWidget();
    // Built before the scroll area takes it: the questions see its direction.
    content->setLayoutDirection(layoutDirection());
    content->setStyleSheet(kPageStyle);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(5);

    // 3. Head: title and the rules that apply.
    auto *head = new QWidget(content);
    head->setObjectName(QStringLiteral("head"));
    head->setAttribute(Qt::WA_StyledBackground);
    auto *headLayout = new QVBoxLayout(head);
    headLayout->setContentsMargins(20, 20, 20, 20);
    headLayout->setSpacing(0);
    const Qt::LayoutDirection titleDirection = TextDirection::Of(shown.exam.title, layoutDirection());
    auto *title = new QLabel(QStringLiteral("<div dir='%1' style='font-size: 18px; font-weight: bold; text-align: "
                                            "center'>")
                                     .arg(TextDirection::Attribute(titleDirection)) +
                                 shown.exam.title + QStringLiteral("</div>"),
                             head);
    title->setLayoutDirection(titleDirection);
    title->setWordWrap(true);
    headLayout->addWidget(title);
    const QString features =
        ExamRules::Features(shown.passed, shown.exam.prerequisite, shown.exam.mark, shown.exam.minutes, shown.exam.wait);
    // The interface's texts read its way: the head's icon glyphs (private
    // use characters, which count as left to right) must not decide it.
    if (!features.isEmpty()) {
        featureLabel = new QLabel(
            QStringLiteral("<div dir='%1' style='white-space: pre-wrap; line-height: 1.3; text-align: center'>")
                    .arg(TextDirection::Attribute(layoutDirection())) +
                features +
                QStringLiteral("</div>"),
            head);
        featureLabel->setObjectName(QStringLiteral("feature"));
        featureLabel->setWordWrap(true);
        headLayout->addWidget(featureLabel);
    }
    layout->addWidget(head);

    // 4. The questions, hidden until an attempt begins.
    container = new QWidget(content);
    container->setObjectName(QStringLiteral("questions"));
    container->hide();
    auto *list = new QVBoxLayout(container);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    for (const QJsonValue &each : shown.exam.questions)
        if (each.isObject())
            asked.append(each.toObject());
    // An exam of thousands of questions would build for many seconds
    // and hold every one: the rest come as the list is scrolled to.
    if (MoreQuestions())
        new LazyRows(container, [this] { return MoreQuestions(); });
    layout->addWidget(container);

    // 5. Buttons and notes.
    endButton = new BLoad(tr("End Exam"), content);
    endButton->setObjectName(QStringLiteral("end"));
    endButton->hide();
    layout->addWidget(endButton);
    startButton = new BLoad(tr("Start Exam"), content);
    startButton->setObjectName(QStringLiteral("start"));
    startButton->hide();
    layout->addWidget(startButton);
    layout->addSpacing(5);
    errorLabel = Note(kMark + tr("Exam Network."), QStringLiteral("error"));
    timeOverLabel = Note(kMark + tr("Exam Time Over."), QStringLiteral("error"));
    resultLabel = Note(QString(), QStringLiteral("result"));
    retakeLabel = Note(QString(), QStringLiteral("error"));
    for (QLabel *label : {errorLabel, timeOverLabel, resultLabel, retakeLabel})
        layout->addWidget(label);
    layout->addStretch(1);

    setWidget(content);
    // The page is white through the scroll area; its own fill would be the
    // dark window colour.
    content->setAutoFillBackground(false);
    timeLabel->raise();

    // 6. Show; the two beats live and die with the page.
    show();
    attemptTimer = new ExamBeat(clock, content);
    retakeTimer = new ExamBeat(clock, content);
    connect(attemptTimer, &ExamBeat::Tick, this, &MExam::Tick);
    connect(retakeTimer, &ExamBeat::Tick, this, &MExam::RetakeTick);
    connect(endButton, &BLoad::Clicked, this, &MExam::End);
    connect(startButton, &BLoad::Clicked, this, &MExam::StartRequest);

    // 7. Within the retake wait only the countdown shows.
    const qint64 reference = Reference();
    const qint64 left = reference < 0 ? 0 : reference + qint64(shown.exam.wait) * kMinute - clock->Now();
    if (left > 0) {
        retakeLabel->show();
        Retake(int(qMin<qint64>(left, std::numeric_limits<int>::max())));
    } else {
        startButton->show();
    }
}

bool MExam::MoreQuestions()
{
    auto *list = static_cast<QVBoxLayout *>(container->layout());
    for (int made = 0; questions.size() < asked.size() && made < kBatch; ++made) {
        const int number = questions.size() + 1;
        auto *question = new WQuestion(asked[number - 1], number, folder, container);
        questions.append(question);
        list->addWidget(question);
    }
    return questions.size() < asked.size();
}

void MExam::StartRequest()
{
    if (exam.IsNull())
        return;
    // 1. Nothing to clear with the service (a local course has none).
    if (exam.passed || !exam.exam.online || exam.local) {
        Begin();
        return;
    }
    // 2. Checking.
    startButton->Busy(true);
    errorLabel->hide();
    const quint64 run = ++checks;
    Check([this, run](int error, int wait) {
        if (run != checks || exam.IsNull())
            return;  // the page changed or was left meanwhile
        startButton->Busy(false);
        if (error != 0) {
            errorLabel->show();
        } else if (wait != 0) {
            // Exactly wait seconds remain, on this screen and on a later one.
            SetReference(clock->Now() + wait - qint64(exam.exam.wait) * kMinute);
            startButton->hide();
            retakeLabel->show();
            Retake(wait);
        } else {
            Begin();
        }
    });
}

void MExam::Check(const std::function<void(int error, int wait)> &done)
{
    if (!network || exam.IsNull()) {
        done(int(QNetworkReply::UnknownNetworkError), 0);
        return;
    }
    QNetworkRequest request{QUrl(address)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    QNetworkReply *reply = network->post(request, ExamRules::CheckBody(lid, exam.id));
    // Only the header is used: a long answer is not held while it comes.
    ReplyGuard::Watch(reply, ReplyGuard::kSmallAnswer);
    const bool deleteReply = !network->autoDeleteReplies();
    connect(reply, &QNetworkReply::finished, this, [reply, done, deleteReply] {
        int error = int(reply->error());
        // An answer that went past its cap counts as no answer.
        if (error == 0 && !ReplyGuard::Complete(reply))
            error = int(QNetworkReply::OperationCanceledError);
        done(error, error != 0 ? 0 : ExamRules::Wait(reply->rawHeader(QByteArrayLiteral("x-wait"))));
        if (deleteReply)
            reply->deleteLater();
    });
}

void MExam::Begin()
{
    // 1. Fresh choices; the attempt runs.
    for (WQuestion *question : questions)
        question->Clear();
    active = true;
    // 2. An earlier pass coloured the correct options: not during an attempt.
    container->setStyleSheet(QString());
    container->show();
    resultLabel->hide();
    timeOverLabel->hide();
    // The keyboard that pressed Start goes on to the first question
    // rather than back to the top of the window.
    const bool keyboard = startButton->hasFocus();
    startButton->hide();
    endButton->show();
    if (keyboard && !questions.isEmpty())
        if (QWidget *first = questions.first()->FirstOption())
            first->setFocus(Qt::TabFocusReason);
    // 3. The time limit; the label shows the full time now and at the first beat.
    const int minutes = exam.exam.minutes;
    if (minutes > 0) {
        remaining = minutes * kMinute;
        ShowTime();
        timeLabel->show();
        timeLabel->raise();
        attemptTimer->Start();
    }
}

void MExam::ShowTime()
{
    timeLabel->setText(ClockText::Format(remaining, ClockText::Fields::Hours));
    timeLabel->adjustSize();
    // Read as words, not as a clock face.
    const int left = std::max(remaining, 0);
    const QString spoken = tr("%1 min %2 s left").arg(left / 60).arg(left % 60);
    timeLabel->setAccessibleDescription(spoken);
    // The clock floats over the page outside what a screen reader walks;
    // the button that ends the attempt says it too.
    endButton->setAccessibleDescription(spoken);
}

void MExam::Tick()
{
    ShowTime();
    --remaining;
    if (remaining == -1) {
        timeOverLabel->show();
        emit endButton->Clicked();
    }
}

void MExam::End()
{
    if (exam.IsNull() || !active)
        return;
    // 1. The attempt is over. The keyboard on End stays on the exam screen.
    const bool keyboard = endButton->hasFocus();
    active = false;
    attemptTimer->Stop();
    timeLabel->hide();
    container->hide();
    endButton->hide();
    resultLabel->show();

    // 2. Grading.
    QVector<ExamRules::Answer> answers;
    for (WQuestion *question : questions)
        answers.append({question->IdText(), question->Chosen()});
    for (int i = questions.size(); i < asked.size(); ++i)
        answers.append({asked[i].value(QLatin1String("_id")).toString(), -1});
    const int correct = ExamRules::Correct(answers);
    const int count = asked.size();
    const bool passedNow = ExamRules::Passes(ExamRules::Percent(correct, count), exam.exam.mark);
    const bool passedBefore = exam.passed;

    if (passedNow) {
        // 3. The correct options in green beside the user's own choices.
        resultLabel->setText(QStringLiteral("<div dir='%1' style='color:#098'>").arg(TextDirection::Attribute(layoutDirection())) + kMark +
                             tr("Exam Pass %1 %2.").arg(correct).arg(count) + QStringLiteral("</div>"));
        container->setStyleSheet(kGreen);
        container->show();
    } else {
        // 4. The retake wait of a failure, unless the exam was passed before.
        resultLabel->setText(QStringLiteral("<div dir='%1' style='color:#B05'>").arg(TextDirection::Attribute(layoutDirection())) + kMark +
                             tr("Exam Fail %1 %2.").arg(correct).arg(count) + QStringLiteral("</div>"));
        if (!passedBefore && exam.exam.wait != 0) {
            SetReference(clock->Now());
            startButton->hide();
            retakeLabel->show();
            Retake(exam.exam.wait * kMinute);
        } else {
            startButton->show();
        }
    }

    LAnnounce::Say(this, QTextDocumentFragment::fromHtml(resultLabel->text()).toPlainText().trimmed());

    // 5. Report (not of a local course: it reports to no one), and
    // remember a first pass.
    if (!exam.local && ExamRules::Reported(exam.exam.validId, passedBefore, passedNow, exam.exam.online))
        emit Report(ExamRules::Record(exam.id, answers));
    if (passedNow && !passedBefore) {
        exam.passed = true;
        StorePassed();
        emit Passed(exam.id);
    }
    if (keyboard)
        (startButton->isVisible() ? static_cast<QWidget *>(startButton) : this)->setFocus(Qt::TabFocusReason);
}

void MExam::Retake(int seconds)
{
    retakeRemaining = seconds;
    retakeTimer->Start();
    RetakeTick();
}

void MExam::RetakeTick()
{
    retakeLabel->setText(kMark + tr("Exam Retake %1").arg(ClockText::Format(retakeRemaining)));
    --retakeRemaining;
    if (retakeRemaining > 0)
        return;
    retakeTimer->Stop();
    Ready();
}

void MExam::Ready()
{
    resultLabel->hide();
    timeOverLabel->hide();
    retakeLabel->hide();
    startButton->show();
}

bool MExam::Active() const
{
    return active && !exam.IsNull();
}

bool MExam::Guard()
{
    if (exam.IsNull() || !active)
        return false;
    (new WDialog(window()))->Button(tr("Close"), [] {})->Message(tr("Exam Active."), true);
    return true;
}

qint64 MExam::Reference() const
{
    if (exam.IsNull() || !exam.exam.validId)
        return -1;
    qint64 seconds = -1;
    return Metas::Num(exam.id, MetaKeys::kItem, &seconds) ? seconds : -1;
}

void MExam::SetReference(qint64 seconds)
{
    if (exam.IsNull() || !exam.exam.validId)
        return;  // an id the library cannot key is never stored
    Metas::SetNum(exam.id, MetaKeys::kItem, seconds);
}

void MExam::StorePassed()
{
    if (!exam.exam.validId || lid.isEmpty())
        return;
    QJsonObject record = UserRecord::Load(lid);
    QJsonArray passed = record.value(QLatin1String("exams")).toArray();
    passed.append(CourseStore::Hex(exam.id));
    record.insert(QStringLiteral("exams"), passed);
    UserRecord::Save(lid, record);
}

void MExam::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    timeLabel->move(kLabelX, height() - kLabelBottom);
    if (bands[0]) {
        bands[0]->setGeometry(0, 0, width(), clearance.first);
        bands[1]->setGeometry(0, height() - clearance.second, width(), clearance.second);
    }
}

void MExam::hideEvent(QHideEvent *event)
{
    // A check still under way would begin an attempt on a screen the user
    // has left: its answer is dropped, and Start Exam is ready again. A
    // minimised window is not a screen left.
    if (!event->spontaneous() && startButton && startButton->IsBusy()) {
        ++checks;
        startButton->Busy(false);
    }
    QScrollArea::hideEvent(event);
}
