#include "data/Singleton.h"
