#include "MVideo.h"

MVideo::~MVideo() = default;
