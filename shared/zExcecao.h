#pragma once
// A raiz das exceções (EzErro) mora em platform/, para que as falhas de arquivo de lá também
// sejam EzErro; shared/ e os programas continuam incluindo este.
#include "platform/zExcecao.h"
