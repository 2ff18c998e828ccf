#pragma once
// FakePanels: panels and prompts answered from queues the test fills, with every request kept.

#include "Player/PanelPort.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quarl::testing {

// Answers panels and prompts in the order the test queued them; an empty queue answers
// "cancelled". What was asked is kept in `log`, shared with the test.
class FakePanels final : public PanelPort {
public:
    struct Log {
        std::deque<std::optional<std::vector<Url>>> openAnswers;
        std::deque<std::optional<Url>> saveAnswers;
        std::deque<std::optional<std::string>> textAnswers;
        std::vector<OpenRequest> opens;
        std::vector<SaveRequest> saves;
        // key, title, message, placeholder of each prompt.
        std::vector<std::vector<std::string>> prompts;
        // Run while an open panel is up, as a real panel runs its own event loop.
        std::function<void()> whileChoosing;
        // Run while a prompt is up, the same way.
        std::function<void()> whilePrompting;
    };

    explicit FakePanels(std::shared_ptr<Log> log) : log_(std::move(log)) {}

    std::optional<std::vector<Url>> chooseFiles(const OpenRequest& request) override {
        log_->opens.push_back(request);
        if (log_->whileChoosing) {
            log_->whileChoosing();
        }
        return take(log_->openAnswers);
    }
    std::optional<Url> chooseSaveFile(const SaveRequest& request) override {
        log_->saves.push_back(request);
        return take(log_->saveAnswers);
    }
    std::optional<std::string> text(const std::string& key, const std::string& title, const std::string& message,
                                    const std::string& placeholder) override {
        log_->prompts.push_back({key, title, message, placeholder});
        if (log_->whilePrompting) {
            log_->whilePrompting();
        }
        return take(log_->textAnswers);
    }

private:
    template <typename T> static std::optional<T> take(std::deque<std::optional<T>>& answers) {
        std::optional<T> answer;
        if (!answers.empty()) {
            answer.swap(answers.front());
            answers.pop_front();
        }
        return answer;
    }

    std::shared_ptr<Log> log_;
};

} // namespace quarl::testing
