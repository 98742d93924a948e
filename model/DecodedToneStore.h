#pragma once
// What the entities need of the decoded-tone store: the samples entered under a wave name, and
// their removal. The store is provided by a higher layer and installed here at start-up; the
// samples are shared, so a voice that still plays them keeps them alive after their removal.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IDecodedToneStore {
public:
    using CSamples = std::shared_ptr<const std::vector<double>>;

    virtual ~IDecodedToneStore() = default;

    // The samples of the wave entered under exactly this name, or null.
    virtual CSamples FindWave(const std::string& name) const = 0;
    // Takes the wave out of the store; false when there is none of that name.
    virtual bool RemoveWave(const std::string& name) = 0;

    // The installed store, or null (then every wave is absent).
    static IDecodedToneStore* Installed();
    static void Install(IDecodedToneStore* store);
};
