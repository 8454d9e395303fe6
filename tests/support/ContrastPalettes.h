#pragma once

// Two schemes that try the legible shades hardest: a black high-contrast one, white text and
// yellow links as such themes ship them, and a mid-grey one, on which only near-black text
// reaches 4.5:1.

#include <QColor>
#include <QPalette>

#include <initializer_list>
#include <utility>

inline QPalette SchemePalette(const QColor &window, const QColor &text, const QColor &base,
                              const QColor &highlight, const QColor &link)
{
    QPalette palette(text, window);
    for (auto [role, colour] : std::initializer_list<std::pair<QPalette::ColorRole, QColor>>{
             {QPalette::Base, base},
             {QPalette::AlternateBase, base},
             {QPalette::Text, text},
             {QPalette::ButtonText, text},
             {QPalette::Highlight, highlight},
             {QPalette::HighlightedText, window},
             {QPalette::Link, link},
             {QPalette::LinkVisited, link},
         })
        palette.setColor(role, colour);
    return palette;
}

inline QPalette HighContrastPalette()
{
    return SchemePalette(Qt::black, Qt::white, Qt::black, QColor(0x1a, 0xeb, 0xff), Qt::yellow);
}

inline QPalette MidGreyPalette()
{
    return SchemePalette(QColor(0x7a, 0x7a, 0x7a), Qt::black, QColor(0xb0, 0xb0, 0xb0),
                         QColor(0x30, 0x30, 0x30), QColor(0x2a, 0x82, 0xda));
}
