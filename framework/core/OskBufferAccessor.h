#pragma once
// The base through which the application binds its own pointers to named values.
class COskBufferManager;
class COskRootStruct;

class COskBufferAccessor {
public:
    virtual ~COskBufferAccessor() = default;
    virtual void Bind() = 0;

    // Stores the manager, forgets the root struct, then binds.
    void AttachManager(COskBufferManager* manager) {
        m_manager = manager;
        m_root = nullptr;
        Bind();
    }
    // Stores the root struct, forgets the manager, then binds.
    void AttachStruct(COskRootStruct* root) {
        m_root = root;
        m_manager = nullptr;
        Bind();
    }

protected:
    COskRootStruct* m_root = nullptr;
    COskBufferManager* m_manager = nullptr;
};
