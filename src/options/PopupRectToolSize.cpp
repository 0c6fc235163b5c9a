/*
 * Defines the destructor, which destroys the preset manager before the base part.
 */
#include "options/PopupRectToolSize.h"

PopupRectToolSize::~PopupRectToolSize() = default;
