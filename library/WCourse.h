#pragma once

#include <QByteArray>
#include <QWidget>

class QLabel;
class QPushButton;
class LibraryHost;
class WShare;

// One course of the course list: title, progress (share of lesson time
// watched) and description, and "Continue" once a lesson was played. A left
// click opens the course; a right click or a touch-and-hold opens its
// management menu.
class WCourse : public QWidget
{
    Q_OBJECT
public:
    WCourse(LibraryHost *host, const QByteArray &lid, const QByteArray &cid, const QString &path, const QString &info);

    // Reads the course's progress and the lesson played last again and shows them.
    void ShowProgress();
    int Percent() const;
    const QByteArray &LastLesson() const { return last; }

    // The management menu at a global position.
    void Menu(const QPoint &globalPos);

    // Menu actions, each as its entry runs it.
    void SupportPage();
    void DownloadPage();
    void ShowLocation();
    void ChangeLocation();
    void DeleteFiles();
    void DeleteCourse();

    // Addresses on the help site of the course's support and download pages.
    QString SupportUrl() const;
    QString DownloadUrl() const;
    // Removes the course's own files from folder: the lesson files of both
    // variants of every item of the descriptor, the pictures the descriptor
    // and the info object name, and the image store once it is empty. Other
    // files of the folder stay, and nothing goes from the source folder of
    // an imported course (CourseStore::InSource). Answers whether every
    // such file is gone.
    static bool RemoveFiles(const QString &folder, const QByteArray &descriptor, const QString &info);

    const QString &NameKey() const { return nameKey; }
    const QString &DescKey() const { return descKey; }
    const QString &Path() const { return path; }
    const QString &Info() const { return info; }
    const QByteArray &Lid() const { return lid; }
    const QByteArray &Cid() const { return cid; }

protected:
    bool event(QEvent *event) override;

private:
    LibraryHost *host;
    QLabel *title;    // object name "name"
    WShare *share;    // object name "progress"
    QPushButton *continueButton;  // object name "continue"; shown once a lesson was played
    QByteArray last;  // the lesson played last, or empty
    QString nameKey;  // "name" lower-cased: search key, tool tip, %1 of the confirmations
    QString descKey;  // "desc" lower-cased, markup included
    QString path;
    QString info;     // the info object as the row holds it
    bool imported = false;  // CourseStore::Imported of info: no support or download page
    QByteArray lid;
    QByteArray cid;
};
