#pragma once
// Bad input to the barcode reader or writer (sizes that do not match, payloads that do not fit).
#include <stdexcept>

namespace barcode {

class BarcodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace barcode
