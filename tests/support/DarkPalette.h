/*
 * Returns a palette by value, filled in two steps whose order matters. A table first gives colours
 * to sixteen roles in all colour groups at once, then the text roles are greyed for the disabled
 * group alone. The link argument feeds both link roles, while the highlight keeps its own fixed
 * blue.
 */
#pragma once

// A dark scheme as desktops ship them: dark grey window, white text, a blue link of the given
// shade.

#include <QColor>
#include <QPalette>

#include <initializer_list>
#include <utility>

inline QPalette DarkPalette(const QColor &link = QColor(0x2a, 0x82, 0xda))
{
    QPalette dark;
    // darker(120) divides the brightness by 1.2: the default link's 218 (0xda) becomes about 182
    // for visited links.
    for (auto [role, colour] : std::initializer_list<std::pair<QPalette::ColorRole, QColor>>{
             {QPalette::Window, QColor(0x35, 0x35, 0x35)},
             {QPalette::WindowText, Qt::white},
             {QPalette::Base, QColor(0x2a, 0x2a, 0x2a)},
             {QPalette::AlternateBase, QColor(0x42, 0x42, 0x42)},
             {QPalette::Text, Qt::white},
             {QPalette::Button, QColor(0x35, 0x35, 0x35)},
             {QPalette::Light, QColor(0x50, 0x50, 0x50)},
             {QPalette::Midlight, QColor(0x42, 0x42, 0x42)},
             {QPalette::Mid, QColor(0x2c, 0x2c, 0x2c)},
             {QPalette::Dark, QColor(0x23, 0x23, 0x23)},
             {QPalette::Shadow, QColor(0x14, 0x14, 0x14)},
             {QPalette::ButtonText, Qt::white},
             {QPalette::Highlight, QColor(0x2a, 0x82, 0xda)},
             {QPalette::HighlightedText, Qt::white},
             {QPalette::Link, link},
             {QPalette::LinkVisited, link.darker(120)},
         })
        dark.setColor(role, colour);
    // Must follow the table, whose setColor without a group would overwrite these greys with
    // white.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return dark;
}
