#pragma once

// The most a course descriptor may hold, whether it comes in a package file
// or from the course service: far above any real course (a long one has a
// few hundred lessons, an exam a few dozen questions) and above what a
// folder import makes (at most 10,000 files), so that only a made-up file
// is refused. The page and the exam screen build lines as they come into
// view, so these bound what is parsed and kept, not what is built at once.
struct CourseLimits
{
    static constexpr int kEntries = 50000;    // entries of "data"
    static constexpr int kSection = 20000;    // items of one section (or before the first)
    static constexpr int kQuestions = 2000;   // questions of one exam
};
