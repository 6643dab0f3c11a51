#include "SDownloads.h"

SDownloads::SDownloads(QWidget *parent) : QWidget(parent)
{
}

void SDownloads::Pause(bool paused, const QByteArray &mid)
{
    this->paused = paused;
    released = mid;
}
