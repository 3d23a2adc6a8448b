#pragma once

#include <lilv/lilv.h>

#include <memory>
#include <string>

/** The LV2 plug-ins installed (in LV2_PATH, or lilv's default folders) and
    the words of the LV2 vocabulary this host asks about them. */
class Lv2World
{
public:
    Lv2World();
    Lv2World (const Lv2World&) = delete;
    Lv2World& operator= (const Lv2World&) = delete;

    /** The plug-in with exactly this URI; a BenchError if there is none. */
    const LilvPlugin& plugin (const std::string& uri) const;

    LilvWorld* world() const { return lilvWorld.get(); }

    struct NodeDeleter
    {
        void operator() (LilvNode* node) const { lilv_node_free (node); }
    };
    using Node = std::unique_ptr<LilvNode, NodeDeleter>;

    /** A URI node owned by the caller. */
    Node uri (const char* text) const { return Node (lilv_new_uri (lilvWorld.get(), text)); }

private:
    struct WorldDeleter
    {
        void operator() (LilvWorld* world) const { lilv_world_free (world); }
    };

    // Declared before the nodes, so it is freed after them.
    std::unique_ptr<LilvWorld, WorldDeleter> lilvWorld;

public:
    const Node audioPort, controlPort, atomPort, cvPort, inputPort, outputPort;
    const Node connectionOptional, designation, controlDesignation, enabledDesignation, freeWheelingDesignation;
    const Node minimumSize, writable, range, minimum, maximum;
};
