#pragma once

#include "library/WSPane.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

class LibraryHost;

// The course page of the side panel: the open course's title over its
// segments and items, built from the course descriptor. Rebuilt for every
// opened course; the back button closes the course and returns to the
// course list.
class SCourse : public WSPane
{
    Q_OBJECT
public:
    explicit SCourse(LibraryHost *host);

    // Builds the page for the course stored in folder, from its info object,
    // its descriptor and the user record of its issuing identifier (only
    // its "exams" list is read), and shows it.
    void Course(const QByteArray &lid, const QByteArray &cid, const QDir &folder, const QJsonObject &info,
                const QJsonArray &descriptor, const QJsonObject &user);
    // Filters the page's segments and items.
    void Search(const QString &text) override;

    LibraryHost *host;
    QByteArray lid;  // the course shown
    QByteArray cid;

private:
    // The back button: close the course unless an exam attempt runs.
    void Back();
};
