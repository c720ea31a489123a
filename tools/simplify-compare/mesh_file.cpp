/*
 * Reads a mesh file through Assimp and copies it into one set of vertex arrays, with one index
 * list per mesh in the file. Positions, normals and UVs grow together, so one index serves all
 * three. The importer's scene is released before the triangle count can throw, and the result
 * holds copies only.
 */
#include "mesh_file.h"

#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <stdexcept>

namespace simplify_compare {

Sindrel::MeshChannels LoadMeshFile(const std::string& path) {
    const aiScene* scene = aiImportFile(
        path.c_str(), aiProcess_Triangulate | aiProcess_GenSmoothNormals | aiProcess_JoinIdenticalVertices);
    if (!scene) throw std::runtime_error("cannot load " + path + ": " + aiGetErrorString());
    Sindrel::MeshChannels m;
    for (unsigned mi = 0; mi < scene->mNumMeshes; ++mi) {
        const aiMesh* src = scene->mMeshes[mi];
        // Face indices count from 0 within their own mesh: after a first mesh of 100 vertices,
        // index 5 of the second becomes 105.
        auto base = static_cast<std::int32_t>(m.vertices.size());
        for (unsigned v = 0; v < src->mNumVertices; ++v) {
            const aiVector3D& p = src->mVertices[v];
            m.vertices.push_back({p.x, p.y, p.z});
            // Zeros fill in for absent normals, and likewise for UVs, to keep the arrays as long
            // as the vertices.
            aiVector3D n = src->mNormals ? src->mNormals[v] : aiVector3D(0, 0, 0);
            m.normals.push_back({n.x, n.y, n.z});
            aiVector3D t = src->mTextureCoords[0] ? src->mTextureCoords[0][v] : aiVector3D(0, 0, 0);
            m.uv.push_back({t.x, t.y});
        }
        std::vector<std::int32_t> list;
        for (unsigned f = 0; f < src->mNumFaces; ++f) {
            const aiFace& face = src->mFaces[f];
            if (face.mNumIndices != 3) continue;  // points and lines
            for (int k = 0; k < 3; ++k) list.push_back(base + static_cast<std::int32_t>(face.mIndices[k]));
        }
        m.subMeshes.push_back(std::move(list));
    }
    aiReleaseImport(scene);
    std::size_t triangles = 0;
    for (const auto& list : m.subMeshes) triangles += list.size() / 3;
    if (triangles == 0) throw std::runtime_error(path + " holds no triangles");
    return m;
}

}  // namespace simplify_compare
