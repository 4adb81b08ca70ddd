// The vector loops for baseline x86-64 (SSE2), and the choice of loops for this processor.
#include "metaballs/FieldKernels.h"

#define FIELD_KERNELS_NAMESPACE FieldKernelsGeneric
#include "metaballs/FieldKernelsBody.h"

namespace metaballs {

#if defined(DARORAD_AVX2_KERNELS)
namespace FieldKernelsAvx2 {
extern const FieldKernels Table;
}
#endif

const FieldKernels& GenericFieldKernels() { return FieldKernelsGeneric::Table; }

const FieldKernels* Avx2FieldKernels() {
#if defined(DARORAD_AVX2_KERNELS)
  static const bool offered = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return offered ? &FieldKernelsAvx2::Table : nullptr;
#else
  return nullptr;
#endif
}

const FieldKernels& BestFieldKernels() {
  const FieldKernels* avx2 = Avx2FieldKernels();
  return avx2 ? *avx2 : GenericFieldKernels();
}

}  // namespace metaballs
