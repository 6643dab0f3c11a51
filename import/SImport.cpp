/*
 * Shows one folder import from scan to result and turns the learner's clicks into signals; the
 * work itself is done elsewhere. Scanning or Importing sets the run number, and Plan, Progress and
 * Finish drop calls that carry another one. The running flag separates the scan phase from the
 * import phase, and a disabled Cancel button marks an import that is being cancelled.
 */
#include "SImport.h"

#include "widgets/WDialog.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QProgressBar *Bar(const QString &name, QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(name);
    // Matches Permille, which gives 0 to 1000, so the bar moves in finer steps than whole
    // percents.
    bar->setRange(0, 1000);
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: #3a3a3a; border: none; border-radius: 3px; }"
                                      "QProgressBar::chunk { border-radius: 3px; background: qlineargradient("
                                      "x1:0, y1:0, x2:1, y2:0, stop:0 #f3ead5, stop:1 #d8ba51); }"));
    return bar;
}

QLabel *Text(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    // Folder and file names may hold "<" or "&"; plain text shows them as they are.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Clamps to 0..1 and rounds to the nearest thousandth: 0.4567 gives 457, 1.2 gives 1000.
int Permille(double fraction)
{
    return int(qBound(0.0, fraction, 1.0) * 1000 + 0.5);
}

// The files left out, one per line, at most this many before "and n more".
constexpr int kListed = 8;
} // namespace

SImport::SImport()
{
    title->setText(tr("Import Folder"));
    auto *box = new QVBoxLayout(content);
    box->setContentsMargins(15, 15, 15, 15);
    box->setSpacing(10);
    folderLabel = Text(QStringLiteral("folder"), content);
    folderLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    state = Text(QStringLiteral("state"), content);
    fileBar = Bar(QStringLiteral("fileBar"), content);
    overallLabel = Text(QStringLiteral("overall"), content);
    overallBar = Bar(QStringLiteral("overallBar"), content);
    cancel = new QPushButton(tr("Cancel"), content);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setStyleSheet(QStringLiteral("QPushButton { padding: 5px 18px 7px; border: 1px solid #8a8a8a; border-radius: 4px; }"
                                         "QPushButton:disabled { color: #777; border-color: #555; }"));
    for (QWidget *each : {static_cast<QWidget *>(folderLabel), static_cast<QWidget *>(state),
                          static_cast<QWidget *>(fileBar), static_cast<QWidget *>(overallLabel),
                          static_cast<QWidget *>(overallBar)})
        box->addWidget(each);
    box->addSpacing(6);
    box->addWidget(cancel, 0, Qt::AlignLeading);
    box->addStretch(1);
    // Only asks for the cancel: running stays true until Finish arrives. Disabling the button
    // prevents a second request and makes Progress leave the cancelling text in place.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (running) {
            cancel->setEnabled(false);
            state->setText(tr("Import Cancelling."));
            emit CancelRequested();
        }
    });
    // Back leaves the page; a running import goes on behind it.
    Clear();
}

// Back to the look without an import. The button must be enabled again here, since Progress
// ignores its calls while it is disabled.
void SImport::Clear()
{
    fileBar->hide();
    overallBar->hide();
    overallLabel->hide();
    cancel->hide();
    cancel->setEnabled(true);
}

void SImport::Scanning(int scan, const QString &folder)
{
    run = scan;
    // From here on, Progress and Finish are ignored until Importing is called.
    running = false;
    Clear();
    folderLabel->setText(WPane::Mark() + QDir::toNativeSeparators(folder));
    state->setText(tr("Import Looking."));
}

void SImport::Plan(int scan, const ImportPlan &plan)
{
    // Drops the result of a scan that a newer one has replaced, or that comes while an import is
    // running.
    if (scan != run || running)
        return;
    if (!plan.error.isEmpty()) {
        // The label is plain text and takes the error raw, while the dialog gets it escaped.
        state->setText(plan.error);
        (new WDialog(window()))->Button(tr("OK"), nullptr)->Message(plan.error.toHtmlEscaped(), true);
        emit Done();
        return;
    }
    folderLabel->setText(WPane::Mark() + plan.name);
    state->setText(plan.Summary());
    (new WDialog(window()))
        ->Button(tr("Import as a course"), [this, plan, scan] {
            // The question may be answered after another run has begun, so both buttons check the
            // run again. The plan is captured by value because the parameter is gone by then.
            if (scan == run && !running)
                emit ImportRequested(plan);
        })
        ->Button(tr("Cancel"), [this, scan] {
            if (scan == run && !running)
                emit Done();
        })
        ->Message(QStringLiteral("<b>%1</b><br><br>%2<br>%3")
                      .arg(tr("Import Question.").toHtmlEscaped(), plan.name.toHtmlEscaped(), plan.Summary().toHtmlEscaped()),
                  true);
}

void SImport::Importing(int import)
{
    // Taking over the run number makes a scan question with a different number, if still open,
    // lose its effect.
    run = import;
    running = true;
    Clear();
    state->setText(tr("Import Starting."));
    // Reset before the widgets are shown, so values of an earlier import don't appear.
    fileBar->setValue(0);
    overallBar->setValue(0);
    overallLabel->setText(QString());
    for (QWidget *each : {static_cast<QWidget *>(fileBar), static_cast<QWidget *>(overallBar),
                          static_cast<QWidget *>(overallLabel), static_cast<QWidget *>(cancel)})
        each->show();
}

void SImport::Progress(int import, const ImportProgress &progress)
{
    // A disabled button means cancelling; later progress would overwrite that message.
    if (import != run || !running || !cancel->isEnabled())
        return;
    // The name goes in last, so a "%1" inside a title is not taken for a placeholder.
    state->setText(tr("Import File.").arg(progress.file).arg(progress.files).arg(progress.name));
    fileBar->setValue(Permille(progress.fileFraction));
    overallBar->setValue(Permille(progress.overall));
    // Integer division rounds down: 457 gives "45%", and "100%" appears only at the full 1000.
    const QString percent = QString::number(Permille(progress.overall) / 10) + QLatin1Char('%');
    const QString left = progress.Left();
    overallLabel->setText(left.isEmpty() ? percent : tr("Import Overall.").arg(percent, left));
}

void SImport::Finish(int import, const ImportOutcome &outcome)
{
    if (import != run || !running)
        return;
    // Cleared before any signal, so a slot that asks Running() already gets false, and a second
    // Finish for this run is dropped.
    running = false;
    Clear();
    if (outcome.cancelled) {
        emit Done();
        return;
    }
    QString message;
    // A failed import gives its error, a successful one only the number of files left out; the
    // list below is added in either case.
    if (!outcome.ok) {
        message = outcome.error.toHtmlEscaped();
    } else if (!outcome.failures.isEmpty()) {
        message = tr("Import Left Out.").arg(outcome.failures.size());
    }
    if (!outcome.failures.isEmpty()) {
        QStringList lines;
        for (int i = 0; i < outcome.failures.size() && i < kListed; ++i)
            lines << outcome.failures[i].toHtmlEscaped();
        // With 10 failures, 8 are listed and this line stands for the other 2.
        if (outcome.failures.size() > kListed)
            lines << tr("Import More.").arg(outcome.failures.size() - kListed);
        message += QStringLiteral("<br><br>") + lines.join(QStringLiteral("<br>"));
    }
    // The message stays empty when the import succeeded with nothing left out, and then no dialog
    // opens.
    if (!message.isEmpty())
        (new WDialog(window()))->Button(tr("OK"), nullptr)->Message(message, true);
    // Done comes before Imported, so the caller has been told to leave this page before it learns
    // of the new course.
    emit Done();
    if (outcome.ok)
        emit Imported(outcome.lid, outcome.cid);
}

// Goes through ImportProgress so that both give the same text; a negative count gives an empty
// string.
QString SImport::Left(int seconds)
{
    ImportProgress progress;
    progress.secondsLeft = seconds;
    return progress.Left();
}
