/*
 * Holds the one set of services all callers share, built at the first call.
 */
#include "catalogue/DiscServices.h"

namespace tvp {

DiscServices& discServices() {
  static DiscServices services;
  return services;
}

}  // namespace tvp
