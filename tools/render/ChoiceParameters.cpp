#include "ChoiceParameters.h"

#include "engine/DelaySyncTable.h"
#include "engine/modes/ModeTable.h"

#include <algorithm>
#include <numeric>

namespace
{
/** The choice numbers of a table's rows: count numbers from the first. */
std::vector<int> rowsFrom (int firstChoice, int count)
{
    std::vector<int> numbers ((size_t) count);
    std::iota (numbers.begin(), numbers.end(), firstChoice);
    return numbers;
}

const ChoiceParameter choiceParameters[] = {
    { "DelaySync", rowsFrom (1, kestrune::numSyncKinds) },
    { "DelayNote", rowsFrom (0, kestrune::numNoteValues) },
    { "Clear", { 0, 1 } },
    { "Mode", rowsFrom (1, kestrune::numModes) },
};
} // namespace

bool ChoiceParameter::isChoice (double realValue) const
{
    return std::any_of (realValues.begin(), realValues.end(), [realValue] (int choice) { return realValue == choice; });
}

juce::String ChoiceParameter::describeChoices() const
{
    const auto first = juce::String (realValues.front()), last = juce::String (realValues.back());
    return first + (realValues.size() == 2 ? " and " : " to ") + last;
}

const ChoiceParameter* findChoiceParameter (const juce::String& name)
{
    for (const auto& choice : choiceParameters)
        if (name == choice.name)
            return &choice;

    return nullptr;
}
