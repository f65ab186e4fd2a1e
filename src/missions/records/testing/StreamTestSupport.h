#pragma once
// The streamable test helpers moved to the common library, below every record library.
#include "common/DataStore/testing/StreamTestSupport.h"
