// Any text given to the formula evaluator ends in a value or one of its error texts.
#include "controls/formula_evaluator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view text(reinterpret_cast<const char *>(data), size);
    camvoy::controls::CFormulaEvaluator evaluator;
    evaluator.AddVariable("REG", 1234);
    evaluator.AddVariable("CTRL", -2.5);
    double result = 0;
    const char *error = evaluator.Evaluate(text, result);
    if (error && error[0] != '#')
        std::abort();
    // A second evaluation on the same evaluator starts from clean stacks.
    evaluator.Evaluate(text, result);
    return 0;
}
