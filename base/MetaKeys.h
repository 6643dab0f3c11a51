#pragma once

// Keys of the "metas" table, which keeps one row per identifier and key.
struct MetaKeys
{
    // Per item: a lesson's resume second, an exam's retake reference time
    // (both in "num").
    static constexpr int kItem = 0;
    // Per lid: the user record of that issuing identifier (in "buf").
    static constexpr int kUser = 1;
    // Per lesson: how far its captions are moved, in ms (in "num").
    static constexpr int kCaptionOffset = 2;
};
