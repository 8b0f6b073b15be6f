/*
 * Keeps the frame rate target at 60, set when this instance wins the claim and again in Loaded,
 * and builds the store link from the application identifier.
 */
#include "economy/CSGameManager.h"

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"

std::string CSGameManager::androidAppLink() const {
    return "market://details?id=" + engine::Application::identifier();
}

void CSGameManager::Awake() {
    if (!instance.Claim(this)) return;
    engine::Engine::set_targetFrameRate(60);
}

void CSGameManager::Loaded() { engine::Engine::set_targetFrameRate(60); }

void CSGameManager::Rate() { engine::Application::OpenURL(androidAppLink()); }
