// The vector loops for baseline x86-64 (SSE2), and the choice of loops for this processor.
#include "metaballs/FieldKernels.h"

#define FIELD_KERNELS_NAMESPACE FieldKernelsGeneric
#include "metaballs/FieldKernelsBody.h"

#if defined(DARORAD_AVX2_KERNELS)
namespace FieldKernelsAvx2 {
extern const TFieldKernels Table;
}
#endif

const TFieldKernels& GenericFieldKernels() { return FieldKernelsGeneric::Table; }

const TFieldKernels* Avx2FieldKernels() {
#if defined(DARORAD_AVX2_KERNELS)
  static const bool Offered = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return Offered ? &FieldKernelsAvx2::Table : nullptr;
#else
  return nullptr;
#endif
}

const TFieldKernels& BestFieldKernels() {
  const TFieldKernels* Avx2 = Avx2FieldKernels();
  return Avx2 ? *Avx2 : GenericFieldKernels();
}
