#include <high/Top.h>
