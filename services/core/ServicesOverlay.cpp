#include "services/core/ServicesOverlay.h"

#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/TransformTweens.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "framework/WaitToDoSomething.h"
#include "localisation/LanguageManager.h"

namespace {

using engine::ui::Graphic;
using engine::ui::Image;
using engine::ui::Text;
using engine::ui::UIRect;

// A live copy of a UI element and its children: rect geometry, image and text
// settings. The overlay's toast is kept as a hidden element, not a template.
engine::GameObject* CopyUI(const engine::GameObject& source, engine::Transform* parent) {
    engine::GameObject* copy = engine::GameObject::Create(source.name() + "(Clone)", parent);
    copy->SetLayer(source.layer());
    if (const UIRect* from = source.GetComponent<UIRect>()) {
        UIRect* to = UIRect::Of(*copy);
        to->SetAnchors(from->anchorMin(), from->anchorMax());
        to->SetPivot(from->pivot());
        to->SetSizeDelta(from->sizeDelta());
    }
    copy->transform()->SetLocalPosition(source.transform()->localPosition());
    copy->transform()->SetLocalRotation(source.transform()->localRotation());
    copy->transform()->SetLocalScale(source.transform()->localScale());
    if (const Image* from = source.GetComponent<Image>()) {
        Image* to = copy->AddComponent<Image>();
        to->SetSprite(from->sprite());
        to->SetColor(from->color());
        to->SetRaycastTarget(from->raycastTarget());
        to->SetFillMethod(from->fillMethod());
        to->SetFillAmount(from->fillAmount());
        to->SetPreserveAspect(from->preserveAspect());
    }
    if (const Text* from = source.GetComponent<Text>()) {
        Text* to = copy->AddComponent<Text>();
        to->SetFont(from->font());
        to->SetFontSize(from->fontSize());
        to->SetBold(from->bold());
        to->SetAlignment(from->alignment());
        to->SetWrap(from->wrap());
        to->SetRichText(from->richText());
        to->SetColor(from->color());
        to->SetOutline(from->outlineColor(), from->outlineWidth());
        to->SetRaycastTarget(from->raycastTarget());
        to->SetText(from->text());
    }
    for (engine::Transform* child : source.transform()->children())
        CopyUI(*child->gameObject(), copy->transform());
    return copy;
}

void FadeTo(Graphic* g, float alpha, float seconds) {
    if (!g)
        return;
    engine::Ref<Graphic> ref(g);
    engine::Tweens()
        .To([ref] { return ref ? ref->alpha() : 0.f; },
            [ref](float a) {
                if (ref)
                    ref->SetAlpha(a);
            },
            alpha, seconds)
        .SetEase(engine::Ease::Linear)
        .SetTarget(g)
        .SetLink(g->LifeToken());
}

}  // namespace

void ServicesOverlay::Awake() {
    if (ServicesOverlay* held = Instance.Get(); held && held != this) {
        engine::World::Main().Destroy(gameObject());
        return;
    }
    Instance = engine::Ref<ServicesOverlay>(this);
    gameObject()->DontDestroyOnLoad();
}

void ServicesOverlay::Start() {
    FindParts();
}

void ServicesOverlay::FindParts() {
    if (engine::Transform* load = transform()->Find("LoadUI")) {
        _loadUI = engine::Ref<engine::GameObject>(load->gameObject());
        _loadImgTf = engine::Ref<engine::Transform>(load->Find("LoadImg"));
    }
    if (engine::Transform* toast = transform()->Find("ToastUI")) {
        _toastUI = engine::Ref<engine::GameObject>(toast->gameObject());
        _toastTxt = engine::Ref<Text>(toast->gameObject()->GetComponentInChildren<Text>(true));
    }
}

void ServicesOverlay::Update() {
    if (!_loadingAnim)
        return;
    _loadImgZ += engine::Time::DeltaTime() * kSpinDegreesPerSecond;
    if (engine::Transform* spinner = _loadImgTf.Get())
        spinner->SetLocalEulerAngles(glm::vec3(0.f, 0.f, _loadImgZ));
}

void ServicesOverlay::OpenLoadUI(const std::string& msg) {
    _loadingAnim = true;
    if (!_loadUI)
        FindParts();
    engine::GameObject* load = _loadUI.Get();
    if (!load)
        return;
    load->SetActive(true);
    if (Text* text = load->GetComponentInChildren<Text>(true))
        text->SetText(msg);
}

void ServicesOverlay::CloseLoadUI() {
    _loadingAnim = false;
    if (engine::GameObject* load = _loadUI.Get())
        load->SetActive(false);
}

void ServicesOverlay::OpenToast(const std::string& tips) {
    CreateToastUI(LanguageManager::Instance()->GetTextByKey(tips));
}

engine::GameObject* ServicesOverlay::CreateToastUI(const std::string& tips) {
    if (!_toastUI)
        FindParts();
    engine::GameObject* source = _toastUI.Get();
    if (!source)
        return nullptr;
    engine::GameObject* toast = CopyUI(*source, transform());
    toast->transform()->SetLocalPosition(_startPos);
    toast->SetActive(true);
    Image* image = toast->GetComponent<Image>();
    Text* text = toast->GetComponentInChildren<Text>(true);
    if (text)
        text->SetText(tips);
    if (image)
        image->SetAlpha(0.f);
    if (text)
        text->SetAlpha(0.f);
    FadeTo(image, 0.5f, 1.f);
    FadeTo(text, 1.f, 1.f);
    engine::TransformTweens::LocalMove(toast->transform(), _endPos, 2.f)
        .SetEase(engine::Ease::OutQuad);
    engine::Ref<engine::GameObject> ref(toast);
    engine::Ref<Image> imageRef(image);
    engine::Ref<Text> textRef(text);
    arcade::WaitToDoSomething::Instance()->WaitForTimeToDo(1.5f, [ref, imageRef, textRef] {
        if (!ref)
            return;
        FadeTo(imageRef.Get(), 0.f, 0.5f);
        FadeTo(textRef.Get(), 0.f, 0.5f);
        arcade::WaitToDoSomething::Instance()->WaitForTimeToDo(0.5f, [ref, imageRef, textRef] {
            engine::GameObject* go = ref.Get();
            if (!go)
                return;
            if (imageRef)
                engine::Tweens().KillByTarget(imageRef.Get());
            if (textRef)
                engine::Tweens().KillByTarget(textRef.Get());
            engine::TransformTweens::Kill(go->transform());
            engine::World::Main().Destroy(go);
        });
    });
    return toast;
}
