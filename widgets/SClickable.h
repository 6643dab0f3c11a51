#pragma once

#include <QProxyStyle>

// Slider style: a left click moves the handle straight to the clicked
// position instead of stepping a page.
class SClickable : public QProxyStyle
{
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};
