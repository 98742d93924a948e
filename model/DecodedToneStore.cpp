#include "model/DecodedToneStore.h"

#include <atomic>

namespace {

std::atomic<IDecodedToneStore*> g_store{nullptr};

} // namespace

IDecodedToneStore* IDecodedToneStore::Installed() {
    return g_store.load();
}

void IDecodedToneStore::Install(IDecodedToneStore* store) {
    g_store.store(store);
}
