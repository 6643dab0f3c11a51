#include "WQuestion.h"

#include "exams/ExamRules.h"
#include "base/CourseStore.h"
#include "base/PictureReader.h"
#include "base/TextDirection.h"
#include "widgets/LImage.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace {
constexpr int kRadioWidth = 20;  // px of an option's button

// A label of the exam's own rich text, reading the way the text is written
// (the number before a question does not decide): the label's alignment
// and the document's blocks follow it.
QLabel *AuthorLabel(const QString &prefix, const QString &text, Qt::LayoutDirection fallback, QWidget *parent)
{
    const Qt::LayoutDirection direction = TextDirection::Of(text, fallback);
    auto *label = new QLabel(QStringLiteral("<div dir='%1'>").arg(TextDirection::Attribute(direction)) + prefix + text +
                                 QStringLiteral("</div>"),
                             parent);
    label->setLayoutDirection(direction);
    label->setWordWrap(true);
    return label;
}
}  // namespace

WQuestion::WQuestion(const QJsonObject &question, int number, const QDir &folder, QWidget *parent)
    : QWidget(parent), group(new QButtonGroup(this))
{
    // 1. The style sheet draws a dotted line above every question but the first.
    if (number != 1)
        setObjectName(QStringLiteral("question"));
    idText = question.value(QLatin1String("_id")).toString();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 20, 0, 20);
    layout->setSpacing(15);

    // 2. The question.
    const QString desc = question.value(QLatin1String("desc")).toString();
    auto *text = AuthorLabel(QString::number(number) + QStringLiteral(". "), desc, layoutDirection(), this);
    layout->addWidget(text);
    // The question names its group of options for assistive technology.
    const QString questionText = QString::number(number) + QStringLiteral(". ") + QTextDocumentFragment::fromHtml(desc).toPlainText();
    setAccessibleName(questionText);
    // The options of a question that gives no direction of its own read
    // the way the question does.
    const Qt::LayoutDirection questionDirection = text->layoutDirection();

    // 3. Its picture; one that cannot be read leaves an empty area.
    const QJsonValue picture = question.value(QLatin1String("img"));
    if (!picture.isUndefined()) {
        QPixmap pixmap;
        if (CourseStore::PictureName(picture.toString()))
            pixmap = QPixmap::fromImage(PictureReader::Read(folder.absoluteFilePath(picture.toString())));
        layout->addWidget(new LImage(pixmap, this), 0, Qt::AlignHCenter);
    }

    // 4. The option grid.
    auto *answers = new QWidget(this);
    answers->setObjectName(QStringLiteral("answers"));
    grid = new QGridLayout(answers);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(answers);

    // 5.-6. Options in a fresh random placement; a fifth and later option
    // has no cell and is not shown, so it can never be chosen.
    placement = Placement();
    const QJsonArray options = question.value(QLatin1String("opts")).toArray();
    for (int j = 0; j < options.size() && j < ExamRules::kMaxOptions; ++j) {
        auto *cell = new QWidget(answers);
        // The button stands before the option's text, as it reads.
        const QString option = options[j].toString();
        cell->setLayoutDirection(TextDirection::Of(option, questionDirection));
        auto *row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *button = new QRadioButton(cell);
        button->setFixedWidth(kRadioWidth);
        group->addButton(button, j);
        row->addWidget(button);
        auto *label = AuthorLabel(QString(), option, questionDirection, cell);
        // The option's text is the button's name; the radio button tells
        // whether it is chosen.
        button->setAccessibleName(QTextDocumentFragment::fromHtml(option).toPlainText());
        if (j == 0)
            label->setObjectName(QStringLiteral("answer"));
        row->addWidget(label, 1);
        grid->addWidget(cell, placement[j] / 2, placement[j] % 2);
    }
}

std::array<int, 4> WQuestion::Placement()
{
    std::array<int, 4> cells{0, 1, 2, 3};
    QRandomGenerator *random = QRandomGenerator::global();
    for (int i = 3; i > 0; --i)
        std::swap(cells[i], cells[random->bounded(i + 1)]);
    return cells;
}

int WQuestion::Chosen() const
{
    return group->checkedId();
}

void WQuestion::Clear()
{
    group->setExclusive(false);
    for (QAbstractButton *button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

QWidget *WQuestion::FirstOption() const
{
    QAbstractButton *first = nullptr;
    int firstCell = 4;
    for (QAbstractButton *button : group->buttons()) {
        const int cell = placement[size_t(group->id(button))];
        if (cell < firstCell) {
            firstCell = cell;
            first = button;
        }
    }
    return first;
}
