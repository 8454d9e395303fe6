#pragma once

class QWidget;

// Labels that hold their text at the side their window's direction starts from, whatever the
// direction of the text itself: in a right-to-left window a left-to-right "1.0" or address sits
// at the right of its column, as the words around it do. A label draws plain text by the
// text's own direction unless its alignment is absolute.
namespace DirectionalLabels {

// Every label inside the widget, from now on and until the direction changes again; a centred
// label stays centred.
void Align(QWidget *widget);

} // namespace DirectionalLabels
