#pragma once

#include <string>

#include "engine/base/Ref.h"

// Texts over master data: costume names, the grade label and the character's talk lines.
// Created by GameManager::init; main thread only.
class WordService : public engine::Ref {
public:
    ENGINE_CREATE_FUNC(WordService)
    WordService() = default;
    ~WordService() override = default;

    virtual bool init() { return true; }

    // name of the costume_name row; "" when absent.
    std::string getCostumeWord(int costumeId);
    // grade_prefix_text of the cached system words, a blank, the grade in decimal.
    std::string getGradeWord(int grade);
    // A random line of chara_talk_eat / chara_talk_random among the rows of grade 0 (every
    // grade) or `grade`; "" when there is none.
    std::string getGivingFoodEatTalk(int grade);
    std::string getGivingFoodRandomTalk(int grade);
};
