/*
 * Defines the destructor; the preset manager goes before the RectToolSize base.
 */
#include "options/PopupUvSize.h"

PopupUvSize::~PopupUvSize() = default;
