// Previews and thumbnails of a solid library shape.

#include "library/Shape3D.h"

void Shape3D::DrawGx(BBox<double>& box, Elements& /*sink*/) {
    box.SetEmpty();
}

void Shape3D::DrawHelpersGx(Viewport& /*view*/) {}

void Shape3D::drawShapeThumb(BThumbDraw& /*draw*/, bool /*selected*/) {}
