#pragma once
// The tree's own artwork, drawn at run time: product-type images, device icons, the group icon
// and the link icons. Simple shapes and a short label, so nothing is loaded from files.
#include <QIcon>

namespace orv {

// Image of product type t (0..18); any other value gets the image of type 0.
QIcon ProductTypeIcon(int prodType, int size = 32);
// Device icon k (0..31).
QIcon DeviceIcon(int k, int size = 32);
QIcon GroupIcon(int size = 32);
// The eight type icons of the tree view: splitter, other, receiver, repeater, display, empty
// expansion port, group, spare.
QIcon TypeIcon(int index, int size = 32);

} // namespace orv
