#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QWidget>

#include <array>

class QButtonGroup;
class QDir;
class QGridLayout;

// One question of the exam screen: its text, its picture (when it has one)
// and up to four options in a 2 x 2 grid, placed in a fresh random order.
// The option buttons form an exclusive group whose ids are the options'
// indices in "opts" (0 is the correct one).
class WQuestion : public QWidget
{
    Q_OBJECT
public:
    // number counts from 1; pictures are read from folder.
    WQuestion(const QJsonObject &question, int number, const QDir &folder, QWidget *parent = nullptr);

    // The chosen option's index, -1 when none is chosen.
    int Chosen() const;
    // Unchecks every option (the group's exclusivity is off meanwhile).
    void Clear();
    // The option in the first cell shown (where the keyboard starts), null
    // without options. Not option 0: that would tell the correct one.
    QWidget *FirstOption() const;

    // A Fisher-Yates permutation of the four grid cells drawn from
    // QRandomGenerator::global(): option j goes to cell permutation[j]
    // (cell c is row c / 2, column c % 2).
    static std::array<int, 4> Placement();

    // "_id" as written, for the result record.
    const QString &IdText() const { return idText; }

private:
    QString idText;
    QButtonGroup *group;  // the option buttons, ids as the options' indices
    QGridLayout *grid;    // of the "answers" widget
    std::array<int, 4> placement;
};
