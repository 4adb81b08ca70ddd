// The vector loops for processors with AVX2 (built with -mavx2, without fused multiply-adds).
#define FIELD_KERNELS_NAMESPACE FieldKernelsAvx2
#include "metaballs/FieldKernelsBody.h"
