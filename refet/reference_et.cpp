// SPDX-License-Identifier: MIT
#include <hydrokit/refet/reference_et.h>
