#include "base/Rand.h"

std::uint64_t Rand::m_lcr_value = 0;
