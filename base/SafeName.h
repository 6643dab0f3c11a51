#pragma once

#include <QString>

// Names of the learner's own (a course's, a lesson's) made fit to stand as
// one file or folder name: every name the player writes to the learner's
// folders from such a name is made here.
class SafeName
{
public:
    // name with path separators, characters that other systems refuse in
    // names (: * ? " < > |) and control characters replaced by "_", outer
    // spaces and dots removed (so that "." or ".." cannot name a folder),
    // and cut to kMaxLength characters; "_" when nothing is left.
    static QString Of(const QString &name);
    static constexpr int kMaxLength = 120;
};
