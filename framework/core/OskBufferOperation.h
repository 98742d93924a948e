#pragma once
// One walk over a struct tree: every struct is pre-visited on the way down (parents first, children
// in order) and post-visited on the way up.
class COskStruct;

class COskBufferOperation {
public:
    class IVisitor {
    public:
        virtual ~IVisitor() = default;
        virtual int PreVisit(COskStruct& target) = 0;
        virtual int PostVisit(COskStruct& target) = 0;
    };

    // Answers what the outermost PostVisit answers.
    static int Traverse(COskStruct& target, IVisitor& visitor);
};
